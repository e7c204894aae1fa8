#pragma once
// What SIGINT, SIGTERM and SIGHUP must undo before the program ends: the new files of the
// saves under way and the folders made for them. The safe save and the folder maker register
// their names here; the handler removes the files, then the folders, deepest first and each
// only while empty, and ends the program with status 128 + the signal's number.

#include <signal.h>

#include <QByteArray>

namespace vorin::posix {

// Registers a new file, to be removed on a signal; gives its slot, or -1 when the table is
// full (the file is then left behind by a signal). The name must stay alive until forgotten.
int RegisterTemporary(const QByteArray& name);
// The file is gone or has become a real file; forgets it and sets slot to -1.
void ForgetTemporary(int& slot);

// The same for a folder made by this program; later folders are removed before earlier ones.
int RegisterFolder(const QByteArray& name);
void ForgetFolder(int& slot);

// Holds off the three signals while it lives, so that the handler never sees a name half
// registered, nor removes a name that has just become the target of a rename.
class SignalsHeld {
  public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// Keeps the handlers installed for as long as it lives, also before anything is registered:
// a name registered while it lives is never missed by a signal. A signal the program ignores
// (nohup) stays ignored.
class CleanupHandlersInstalled {
  public:
    CleanupHandlersInstalled();
    ~CleanupHandlersInstalled();
    CleanupHandlersInstalled(const CleanupHandlersInstalled&) = delete;
    CleanupHandlersInstalled& operator=(const CleanupHandlersInstalled&) = delete;
};

}  // namespace vorin::posix
