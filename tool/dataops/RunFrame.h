// What the export and import procedures see of the data dialog while they run: the progress pair
// (label and bar), the pending events served at progress steps, and the cancel flag.
#pragma once

#include <QString>

class RunFrame
{
public:
    virtual ~RunFrame() = default;
    // Shows or hides the progress label and bar.
    virtual void ShowProgress(bool shown) = 0;
    // The progress step: pending events served, label := text + n + ")", bar := n mod 100.
    virtual void Progress(const QString& text, int n) = 0;
    virtual bool Cancelled() const = 0;

    // The step after an item, every tenth item from the first (n = 1, 11, 21 ...).
    void Step(const QString& text, int n)
    {
        if (n % 10 == 1)
            Progress(text, n);
    }
};

// A frame that shows nothing and is never cancelled (tests, benchmarks).
class QuietRunFrame : public RunFrame
{
public:
    void ShowProgress(bool) override { }
    void Progress(const QString&, int) override { }
    bool Cancelled() const override { return cancelAt >= 0 && ++steps > cancelAt; }
    int cancelAt = -1; // cancelled from this many polls on (-1: never)
    mutable int steps = 0;
};
