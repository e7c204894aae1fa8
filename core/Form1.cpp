#include "core/Form1.h"
namespace vorin {
Form1::Form1(QWidget* parent) : QWidget(parent) {}
}  // namespace vorin
