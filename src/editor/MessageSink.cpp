#include "editor/MessageSink.h"

#include <QMessageBox>

namespace vorin {

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

}  // namespace vorin
