#include "Printer.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace ui
{

namespace
{
    // Families with the Chinese glyphs, tried in order when no font name is set.
    const QStringList kChineseFamilies = { QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("SimSun") };
} // namespace

namespace
{
    constexpr double kMmPerInch = 25.4;

    QString& NextPdfJob()
    {
        static QString path;
        return path;
    }
} // namespace

void Printer::SendNextJobToPdf(const QString& path)
{
    NextPdfJob() = path;
}

QString Printer::PendingPdfJob()
{
    return NextPdfJob();
}

Printer::Printer()
{
    if (!NextPdfJob().isEmpty()) {
        m_owned = std::make_unique<QPdfWriter>(NextPdfJob());
        m_device = m_owned.get();
        NextPdfJob().clear();
        return;
    }
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        m_owned = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        m_device = m_owned.get();
    }
}

Printer::Printer(QPagedPaintDevice* device)
    : m_device(device)
{
}

Printer::~Printer()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void Printer::SetDocName(const QString& name)
{
    if (auto* printer = dynamic_cast<QPrinter*>(m_device))
        printer->setDocName(name);
    else if (auto* pdf = dynamic_cast<QPdfWriter*>(m_device))
        pdf->setTitle(name);
}

bool Printer::SetPaperSize(int code)
{
    if (code != vbPRPSA4)
        return false;
    if (m_device && !m_started)
        m_device->setPageSize(QPageSize(QPageSize::A4));
    return true;
}

void Printer::SetScale(double width, double height)
{
    m_scaleWidth = width;
    m_scaleHeight = height;
}

bool Printer::begin()
{
    if (m_started)
        return true;
    m_started = true;
    if (!m_device)
        return true;
    m_painter = std::make_unique<QPainter>();
    return m_painter->begin(m_device);
}

bool Printer::Print(const QString& text)
{
    if (!begin() || !breakIfPending())
        return false;
    m_pageHasOutput = true;
    m_printed.push_back({ m_page, m_x, m_y, text, m_fontSize });
    if (m_painter && m_painter->isActive()) {
        // The grid spans the sheet (on A4, 210 x 297 units are millimetres), counted from the top left
        // of the printable area, in the device's own pixels: no rounding to whole screen pixels, and
        // the margins do not shrink the units, so a long list keeps its row spacing to its end.
        const QRectF sheetMm = m_device->pageLayout().fullRect(QPageLayout::Millimeter);
        const double pixelsPerMmX = m_device->logicalDpiX() / kMmPerInch;
        const double pixelsPerMmY = m_device->logicalDpiY() / kMmPerInch;
        const double sx = m_scaleWidth > 0 ? sheetMm.width() * pixelsPerMmX / m_scaleWidth : 1.0;
        const double sy = m_scaleHeight > 0 ? sheetMm.height() * pixelsPerMmY / m_scaleHeight : 1.0;
        QFont font = m_painter->font();
        if (m_fontName.isEmpty())
            font.setFamilies(kChineseFamilies);
        else
            font.setFamily(m_fontName);
        font.setPointSizeF(m_fontSize);
        m_painter->setFont(font);
        const QPointF topLeft(m_x * sx, m_y * sy);
        m_painter->drawText(topLeft + QPointF(0, m_painter->fontMetrics().ascent()), text);
    }
    return true;
}

bool Printer::NewPage()
{
    if (!begin())
        return false;
    // Only a page with something on it is ended; the next page starts with the next text printed.
    if (m_pageHasOutput)
        m_breakPending = true;
    return true;
}

bool Printer::breakIfPending()
{
    if (!m_breakPending)
        return true;
    m_breakPending = false;
    m_pageHasOutput = false;
    ++m_page;
    return !m_device || m_device->newPage();
}

std::vector<Printer::Printed> Printer::printedOn(int page) const
{
    std::vector<Printed> out;
    for (const Printed& p : m_printed)
        if (p.page == page)
            out.push_back(p);
    return out;
}

bool Printer::EndDoc()
{
    if (!m_started)
        begin(); // an empty job still makes its one page
    const bool ok = !m_painter || !m_painter->isActive() || m_painter->end();
    m_painter.reset();
    m_started = false;
    m_breakPending = false;
    m_pageHasOutput = false;
    return ok;
}

} // namespace ui
