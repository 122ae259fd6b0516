#pragma once
// Every wait of the window's thread for something outside it (a player's answer, another
// program's hold on the library) runs its event loop through this one helper, which alone
// decides what may run meanwhile: painting, and timers and replies that only show. Keys,
// clicks, wheel turns and menu shortcuts are held back and delivered, in order, once no wait
// runs and the command that waited is over, so that no command starts inside another. A
// dialog that opens during the wait still takes its own input.
//
//   QEventLoop loop;
//   ... connect the answer to loop.quit ...
//   utlNestedWait::Run(loop);
//
// Timers that start work (the now-playing poll, rescans) ask CommandUnderWay() first and
// skip their turn; a command marks itself with a TCommandScope for as long as it runs.
class QEventLoop;

namespace utlNestedWait {

// Runs loop until it quits, holding back the user's input as above.
void Run(QEventLoop& loop);
// Waits ms the same way.
void Pause(int ms);
// Whether a wait runs now.
bool Waiting();
// Whether a command runs now (also outside its waits), or a wait does.
bool CommandUnderWay();
// Commands started since the program began, for tests and for the record.
long CommandsStarted();

// Marks a command for its lifetime.
class TCommandScope {
public:
  TCommandScope();
  ~TCommandScope();
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;
};

}  // namespace utlNestedWait
