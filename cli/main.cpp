// `orvella`: the music library from a terminal. No window: the application is a core one.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

#include "cli/Commands.h"
#include "util/i18n/utlTranslations.h"

namespace {

// Loading a library fills a few tens of MiB of fresh memory at once, and the first touch of
// every 4 KiB page is a fault into the kernel that costs microseconds (on a virtual machine
// most of all): those faults took about two thirds of the loading time. So the heap is grown
// once ahead of need and offered transparent huge pages, one fault for 2 MiB. Only memory that
// is touched is taken; where huge pages are off, nothing changes but the one early growth.
void GrowHeapWithHugePages(size_t bytes) {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the large tables come from the heap as well
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes * 2));  // which keeps its room until the end
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile grown = std::malloc(1 << 20);  // grows the heap by the pad (volatile: kept)
  std::free(grown);
  const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
  constexpr uintptr_t Huge = 2 << 20;
  const uintptr_t from = (before + Huge - 1) & ~(Huge - 1);
  if (after > from) madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
}

}  // namespace

int main(int argc, char** argv) {
  GrowHeapWithHugePages(64 << 20);  // a library at its 40,000-song limit fits with room to spare
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvella"));
  InstallTranslations();
  return RunOrvella(QCoreApplication::arguments());
}
