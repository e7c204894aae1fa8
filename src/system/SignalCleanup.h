#pragma once
// What SIGINT, SIGTERM and SIGHUP must undo before the program ends: the new files of the
// saves under way and the folders made for them. The safe save and the folder maker register
// their names here; the handler removes the files, then the folders, deepest first and each
// only while empty, and ends the program with status 128 + the signal's number.

#include <signal.h>

#include <QByteArray>
#include <optional>

namespace vorin::posix {

// A name in the cleanup's tables, for as long as the handle lives: its end takes the name
// out again. The name must stay alive until then. A handle that holds nothing (the table was
// full) leaves its name behind on a signal.
class CleanupEntry {
  public:
    CleanupEntry() = default;
    CleanupEntry(CleanupEntry&& other) noexcept;
    CleanupEntry& operator=(CleanupEntry&& other) noexcept;
    ~CleanupEntry() { forget(); }

    // Takes the name out now: the file is gone or has become a real file, the folder stays.
    void forget();

  private:
    friend CleanupEntry RegisterTemporary(const QByteArray& name);
    friend CleanupEntry RegisterFolder(const QByteArray& name);
    enum class Table { Temporaries, Folders };
    CleanupEntry(Table table, int slot) : table_(table), slot_(slot) {}

    Table table_ = Table::Temporaries;
    std::optional<int> slot_;
};

// Registers a new file, to be removed on a signal.
[[nodiscard]] CleanupEntry RegisterTemporary(const QByteArray& name);
// The same for a folder made by this program; later folders are removed before earlier ones.
[[nodiscard]] CleanupEntry RegisterFolder(const QByteArray& name);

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
