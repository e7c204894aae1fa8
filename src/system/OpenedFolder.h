#pragma once
// A folder opened once, whose files are then looked at by their names in it: a start-up that
// checks a thousand generated files builds no path and resolves no folder for each.

#include <QString>
#include <cstdint>
#include <span>

namespace vorin {

class OpenedFolder {
  public:
    // Opens the folder by its name (links followed), needing no right to list it. A name that
    // cannot be opened leaves it closed, and then it holds no file.
    explicit OpenedFolder(const QString& path);
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;
    ~OpenedFolder();

    // Whether name (the file's own name as the system holds it, no '/') is a regular file,
    // links followed, whose bytes are head then tail, by FileHoldsExactly's rules: only a file
    // of the right size is opened, and then never blocks; a pipe or a device answers no.
    bool holdsExactly(const char* name, std::span<const std::uint8_t> head,
                      std::span<const std::uint8_t> tail) const;

  private:
    int fd_;
};

}  // namespace vorin
