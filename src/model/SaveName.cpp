#include "model/SaveName.h"

#include "model/Numbers.h"

namespace vorin {

std::optional<QString> SaveNameSlip(const QString& fileName) {
    if (fileName.isEmpty()) return QStringLiteral("no file name was given");
    if (IsNumeric(fileName))
        return QStringLiteral("\"%1\" is a number, not a file name").arg(fileName);
    return std::nullopt;
}

}  // namespace vorin
