#include "core/platform/MessageSink.h"

#include <QMessageBox>

namespace vorin::platform {

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

}  // namespace vorin::platform
