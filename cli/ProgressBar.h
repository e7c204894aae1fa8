#pragma once
// A progress bar on stderr for long commands, drawn only when stderr is a
// terminal: a log or a pipe gets no carriage returns.

#include <QString>

namespace vorin::cli {

class ProgressBar {
  public:
    ProgressBar(QString label, long long total);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar();  // clears the bar

    void update(long long done);

  private:
    void draw(int percent);
    void clear();

    QString label_;
    long long total_;
    bool enabled_;
    int lastPercent_ = -1;
};

}  // namespace vorin::cli
