// Progress reporting of long operations (the analysis drivers, zeroing,
// calibration): a small interface with a position and a maximum. A window
// hands in an adapter over its progress bar (ProgressBar.h); code without a window passes
// nothing or a NullProgress.
#pragma once

namespace plat {

class Progress {
public:
    virtual ~Progress() = default;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
    virtual int Max() const = 0;
    virtual void SetMax(int max) = 0;
    // Steps the position on by delta.
    void StepBy(int delta) { SetPosition(Position() + delta); }
};

// Keeps the numbers, shows nothing.
class NullProgress : public Progress {
public:
    int Position() const override { return pos_; }
    void SetPosition(int position) override { pos_ = position; }
    int Max() const override { return max_; }
    void SetMax(int max) override { max_ = max; }

private:
    int pos_ = 0;
    int max_ = 100;
};

} // namespace plat
