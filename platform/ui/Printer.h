// The printing service: font size, paper size, a user page grid (ScaleWidth x ScaleHeight units over
// the printable area), CurrentX/CurrentY, Print, NewPage, EndDoc. Every text printed is also recorded
// (page, x, y, text) so that callers' layouts can be checked. Output goes to a QPagedPaintDevice: the
// default printer, or any device given (a PDF writer in tests); with none, it is only recorded.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace ui
{

constexpr int vbPRPSA4 = 9;

class Printer
{
public:
    struct Printed {
        int page; // from 1
        double x;
        double y;
        QString text;
    };

    Printer(); // the system's default printer
    explicit Printer(QPagedPaintDevice* device); // not owned; nullptr = record only
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void SetFontSize(double points) { m_fontSize = points; }
    double FontSize() const { return m_fontSize; }
    bool SetPaperSize(int code); // vbPRPSA4 only
    void SetScale(double width, double height); // ScaleWidth x ScaleHeight units
    double CurrentX() const { return m_x; }
    void SetCurrentX(double x) { m_x = x; }
    double CurrentY() const { return m_y; }
    void SetCurrentY(double y) { m_y = y; }
    // Prints the text with its top left corner at (CurrentX, CurrentY); not clipped, not wrapped.
    bool Print(const QString& text);
    bool NewPage();
    bool EndDoc(); // ends the document; the job goes to the printer

    int Page() const { return m_page; }
    const std::vector<Printed>& printed() const { return m_printed; }

private:
    bool begin();

    std::unique_ptr<QPagedPaintDevice> m_owned;
    QPagedPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_painter;
    double m_fontSize = 10;
    double m_scaleWidth = 0;
    double m_scaleHeight = 0;
    double m_x = 0;
    double m_y = 0;
    int m_page = 1;
    bool m_started = false;
    std::vector<Printed> m_printed;
};

} // namespace ui
