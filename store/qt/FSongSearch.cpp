/*
 * A check-box chooser of attribute names. Execute builds one box per name, titles the dialog,
 * places the boxes through SongSearchLayout and marks them from the starting text according to the
 * mode. On OK, CollectSelection rebuilds the text from the checked boxes. FBoxes and FCaptions run
 * in parallel, with box i-1 showing name i.
 */
#include "store/qt/FSongSearch.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>

#include "store/Songs.h"
#include "util/qt/utlCaption.h"
#include "util/qt/utlDialogButtons.h"
#include "util/i18n/utlShownText.h"
#include "util/qt/utlFormSave.h"

namespace {

// The captions the selection rules and the library give the chooser (they compare them, so they stay English
// there): translated here, where they are shown.
[[maybe_unused]] constexpr const char* kRuleCaptions[] = {
    QT_TRANSLATE_NOOP("TFormSongSearch", "Select Desired Attributes (leave blank for ALL)"),
    QT_TRANSLATE_NOOP("TFormSongSearch", "Select Unwanted Attributes"),
    QT_TRANSLATE_NOOP("TFormSongSearch", "Select Attributes of Album"),
    QT_TRANSLATE_NOOP("TFormSongSearch", "Select Attributes of Artist"),
};
// The caption the library gives the chooser of one song's attributes.
constexpr TComposedMessage kSongCaption[] = {{MsgSongAttributesCaption}};

// Execute turns every exec result other than kOk into kCancel and leaves the selection untouched.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Items of an attribute text, blanks around them removed, empty items skipped.
std::vector<std::string> SplitAttributes(const std::string& text) {
  std::vector<std::string> items;
  std::string::size_type start = 0;
  // Testing start <= size lets an empty text or a trailing comma yield one last empty item, which
  // is dropped: "a, b,,c " gives a, b and c.
  while (start <= text.size()) {
    std::string::size_type end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    // For an all-blank item, find_first_not_of gives npos and the erase empties it; on an empty
    // item, npos + 1 wraps to 0.
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    if (!item.empty()) items.push_back(item);
    start = end + 1;
  }
  return items;
}

}  // namespace

TSongSearchLayout SongSearchLayout(int clientWidth, int clientHeight, int boxCount, int okWidth,
                                   int cancelWidth) {
  TSongSearchLayout l;
  // Too low for one row still gets one row per column.
  l.Rows = std::max(1, (clientHeight - 100) / 30);
  // This is one column more than the full ones, so 22 boxes in 11 rows give 3 columns, the last
  // one empty.
  l.Cols = boxCount / l.Rows + 1;
  l.Width = (clientWidth - 40) / l.Cols;
  int x = 20, y = 40, lastX = 20;
  for (int i = 1; i <= boxCount; ++i) {
    l.Left.push_back(x);
    l.Top.push_back(y);
    // x is the next box's column. While it stays the same, the next box goes 30 pixels lower; a
    // new column restarts at y 40. For 688 x 453 with 25 boxes: 11 rows, width 216, box 11 at (20,
    // 340), box 12 at (236, 40).
    x = (i / l.Rows) * l.Width + 20;
    if (x == lastX) y += 30;
    else y = 40;
    lastX = x;
  }
  // The buttons are centred as a pair with 100 pixels between them: 80-pixel buttons in 688 put OK
  // at 214 and Cancel at 394.
  l.OkLeft = (clientWidth - okWidth - cancelWidth - 100) / 2;
  l.CancelLeft = l.OkLeft + okWidth + 100;
  l.ButtonTop = clientHeight - 50;
  return l;
}

TFormSongSearch::TFormSongSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSongSearch"));
  setWindowTitle(tr("Song Search"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(false);
  MakeOkCancelButtons(this, FButtonOk, FButtonCancel);
  FButtonOk->setDefault(true);
  connect(FButtonOk, &QPushButton::clicked, this, [this] { done(kOk); });
  connect(FButtonCancel, &QPushButton::clicked, this, [this] { done(kCancel); });
  resize(688, 453);
  move(196, 110);
}

TFormSongSearch::~TFormSongSearch() = default;

void TFormSongSearch::reject() { done(kCancel); }

int TFormSongSearch::Execute(const std::string& caption, const TAttributeList& names,
                             std::string& selection, int mode) {
  FSelection = selection;
  FStartSelection = selection;
  FNames = &names;
  FMode = mode;
  CreateBoxes();
  // tr returns the caption unchanged when it has no translation; such a caption goes through
  // ShownText with the song caption instead.
  const QString fixed = tr(caption.c_str());
  setWindowTitle(fixed != QString::fromStdString(caption) ? fixed
                                                          : QString::fromStdString(ShownText(caption, kSongCaption)));
  ArrangeBoxes();
  if (FMode == 0) FSelection.clear();
  ApplySelection();
  FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\" + objectName().toStdString());
  // The boxes are arranged again once TutlFormSave exists, so they fit the dialog's size at that
  // point.
  ArrangeBoxes();
  int result = exec();
  if (result != kOk) result = kCancel;
  if (result == kOk) {
    CollectSelection();
    selection = FSelection;
  }
  FFormSave.reset();
  return result;
}

void TFormSongSearch::CreateBoxes() {
  qDeleteAll(FBoxes);
  FBoxes.clear();
  FCaptions.clear();
  // Names past MaxChooserBoxes get no box; mode 2 keeps them through CollectSelection.
  const int count = std::min(FNames->Count() - 1, MaxChooserBoxes);
  for (int i = 1; i <= count; ++i) {
    std::string name = i < FNames->Count() ? (*FNames)[i] : std::string("Spare");
    auto* box = new QCheckBox(PlainCaption(name), this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i));
    box->show();
    FBoxes.push_back(box);
    FCaptions.push_back(name);
  }
  // Tab order follows the boxes, then the buttons.
  QWidget* prev = nullptr;
  for (QCheckBox* b : FBoxes) {
    if (prev) setTabOrder(prev, b);
    prev = b;
  }
  if (prev) setTabOrder(prev, FButtonOk);
  setTabOrder(FButtonOk, FButtonCancel);
}

void TFormSongSearch::ArrangeBoxes() {
  TSongSearchLayout l = SongSearchLayout(width(), height(), BoxCount(), FButtonOk->width(),
                                         FButtonCancel->width());
  for (int i = 0; i < BoxCount(); ++i) {
    QCheckBox* b = FBoxes[i];
    b->setGeometry(l.Left[i], l.Top[i], l.Width, b->sizeHint().height());
  }
  FButtonOk->move(l.OkLeft, l.ButtonTop);
  FButtonCancel->move(l.CancelLeft, l.ButtonTop);
}

void TFormSongSearch::ApplySelection() {
  for (int i = 0; i < BoxCount(); ++i) {
    bool item = AttributesMatch(FSelection, FCaptions[i], false, false);
    // Hidden boxes keep their layout slots, so mode 1 may leave gaps; mode 0 changes no box.
    if (FMode == 1) FBoxes[i]->setVisible(item);
    else if (FMode == 2) FBoxes[i]->setChecked(item);
  }
}

void TFormSongSearch::CollectSelection() {
  FSelection.clear();
  for (int i = 0; i < BoxCount(); ++i)
    if (FBoxes[i]->isChecked()) MergeAttributes(FSelection, FCaptions[i]);
  if (FMode == 2) {
    // Names of the song that had no box (beyond the boxes shown) stay on it.
    for (const std::string& item : SplitAttributes(FStartSelection)) {
      bool shown = std::any_of(FCaptions.begin(), FCaptions.end(),
                               [&](const std::string& c) { return SameName(c, item); });
      if (!shown) MergeAttributes(FSelection, item);
    }
  }
}

void TFormSongSearch::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  ArrangeBoxes();
}
