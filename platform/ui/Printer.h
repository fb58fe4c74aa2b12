// The printing service: font size, paper size, a user page grid (ScaleWidth x ScaleHeight units over
// the sheet, counted from the top left of the printable area), CurrentX/CurrentY, Print, NewPage, EndDoc. Every text printed is also recorded
// (page, x, y, text, font size) so that callers' layouts can be checked. NewPage is lazy: the page
// break is made only when something is printed after it, so a break after the last line leaves no
// empty page. With no font name set, the text is printed in a family that has the Chinese glyphs. Output goes
// to a QPagedPaintDevice: the default printer, or any device given (a PDF writer in tests); with none, it is
// only recorded.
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
        double fontSize;
    };

    Printer(); // the system's default printer (or the PDF file a scripted run named for the next job)
    explicit Printer(QPagedPaintDevice* device); // not owned; nullptr = record only
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Whether the job goes anywhere (false: no printer is installed, the texts are only recorded).
    bool HasDevice() const { return m_device != nullptr; }
    // The document's name as the print queue shows it; set before the first text is printed.
    void SetDocName(const QString& name);
    void SetFontSize(double points) { m_fontSize = points; }
    double FontSize() const { return m_fontSize; }
    void SetFontName(const QString& name) { m_fontName = name; }
    QString FontName() const { return m_fontName; }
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

    int Page() const { return m_page; } // the page printed on now (a pending break not yet counted)
    // Pages the document holds so far: those with something printed, at least one.
    int PageCount() const { return m_page; }
    // The recorded texts of one page (1-based), in printing order.
    std::vector<Printed> printedOn(int page) const;
    const std::vector<Printed>& printed() const { return m_printed; }

    // Test seam: the next document made for the default printer is written to this PDF file instead
    // (an empty path forgets it). PendingPdfJob: the path still waiting for its job.
    static void SendNextJobToPdf(const QString& path);
    static QString PendingPdfJob();

private:
    bool begin();
    bool breakIfPending();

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
    bool m_pageHasOutput = false;
    bool m_breakPending = false;
    QString m_fontName;
    std::vector<Printed> m_printed;
};

} // namespace ui
