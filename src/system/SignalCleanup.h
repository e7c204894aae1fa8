#pragma once
// What SIGINT, SIGTERM and SIGHUP must undo before the program ends: the new files of the
// saves under way, the run folders that hold them and the folders made for them. Each name is
// held as a folder's descriptor and a name in it, so a path that turns meanwhile does not
// lead the cleanup elsewhere. The handler removes the files, then the folders, latest first
// and each only while empty, and ends the program with status 128 + the signal's number;
// once a save has put a file in place, a signal no longer ends anything half done: it is
// recorded, and the program ends with it only when it no longer uses the handlers.

#include <signal.h>

#include <QByteArray>
#include <optional>

namespace vorin::posix {

// A name in the cleanup's tables, for as long as the handle lives: its end takes the name
// out again. The name and the folder's descriptor must stay alive until then. A handle that
// holds nothing (the table was full) leaves its name behind on a signal.
class CleanupEntry {
  public:
    CleanupEntry() = default;
    CleanupEntry(CleanupEntry&& other) noexcept;
    CleanupEntry& operator=(CleanupEntry&& other) noexcept;
    ~CleanupEntry() { forget(); }

    // Takes the name out now: the file is gone or has become a real file, the folder stays.
    void forget();

  private:
    friend CleanupEntry RegisterTemporary(int folder, const QByteArray& name);
    friend CleanupEntry RegisterFolder(int parent, const QByteArray& name);
    enum class Table { Temporaries, Folders };
    CleanupEntry(Table table, int slot) : table_(table), slot_(slot) {}

    Table table_ = Table::Temporaries;
    std::optional<int> slot_;
};

// Registers a new file, name in the folder open as folder, to be removed on a signal.
[[nodiscard]] CleanupEntry RegisterTemporary(int folder, const QByteArray& name);
// The same for a folder made by this program, name in parent; later folders are removed
// before earlier ones.
[[nodiscard]] CleanupEntry RegisterFolder(int parent, const QByteArray& name);

// A file of a save is in place: from now on a signal is recorded rather than ending the
// program, so what was begun is finished and the exit status tells what the disk holds.
// Called with the signals held, in the same breath as the rename.
void MarkLanded();

// For a program that keeps the handlers for its whole run (vorin-level): the three signals
// are held from now on to its end, and a recorded one is dropped, as everything it began is
// done.
void HoldSignalsToTheEnd();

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
// (nohup) stays ignored. When the last user ends, what was there before is put back, and a
// signal recorded meanwhile is raised again under it.
class CleanupHandlersInstalled {
  public:
    CleanupHandlersInstalled();
    ~CleanupHandlersInstalled();
    CleanupHandlersInstalled(const CleanupHandlersInstalled&) = delete;
    CleanupHandlersInstalled& operator=(const CleanupHandlersInstalled&) = delete;
};

}  // namespace vorin::posix
