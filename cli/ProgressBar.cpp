#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace vorin::cli {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(QString label, long long total)
    : label_(std::move(label)), total_(std::max(total, 1LL)), enabled_(::isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
    clear();
}

void ProgressBar::update(long long done) {
    if (!enabled_) return;
    const int percent = static_cast<int>(std::clamp(done * 100 / total_, 0LL, 100LL));
    if (percent != lastPercent_) draw(percent);
}

void ProgressBar::draw(int percent) {
    lastPercent_ = percent;
    const int filled = percent * kBarWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kBarWidth - filled, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.toLocal8Bit().constData(), bar.constData(),
                 percent);
    std::fflush(stderr);
}

void ProgressBar::clear() {
    if (!enabled_ || lastPercent_ < 0) return;
    // Blanks over the whole bar, so that the next line starts on a clean row.
    const int width = static_cast<int>(label_.toLocal8Bit().size()) + kBarWidth + 8;
    std::fprintf(stderr, "\r%*s\r", width, "");
    std::fflush(stderr);
    lastPercent_ = -1;
}

}  // namespace vorin::cli
