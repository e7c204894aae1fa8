#pragma once
// The editor's rule on the file name a level is saved under, which every
// program that saves a level applies before it writes a byte.

#include <QString>
#include <optional>

namespace vorin {

// Why no level can be saved under that name, as a clause ("no file name was
// given"): the name is empty, or it is a number, which is taken for a slip, as
// the size boxes beside the file box take numbers.
std::optional<QString> SaveNameSlip(const QString& fileName);

}  // namespace vorin
