// The workbook form of a list export, through libxlsxwriter in constant-memory mode: rows go out in
// order (a cell above a row already flushed would be dropped), so the title block comes first.
#include "core/stdforms/listexport.h"

#include <QFile>
#include <QHash>
#include <QVector>

#include <xlsxwriter.h>

namespace {

constexpr int maxCellText = 32767;   // Excel's limit for one cell
// Excel's row limit per worksheet; the title and header rows count against it.
constexpr int maxRows = 1048576;

// Formats are made once per workbook, and coloured caches one data format per background colour so
// each distinct colour adds a single format.
struct Formats {
    lxw_format *small = nullptr;
    lxw_format *smallRight = nullptr;
    lxw_format *title = nullptr;
    lxw_format *header = nullptr;
    lxw_format *data = nullptr;
    QHash<int, lxw_format *> coloured;
};

lxw_format *dataFormat(lxw_workbook *book, lxw_format *format, int background)
{
    format_set_font_name(format, "Arial");
    format_set_font_size(format, 8);
    format_set_border(format, LXW_BORDER_THIN);
    // A colour of 0 is passed as LXW_COLOR_BLACK rather than as a raw 0.
    format_set_bg_color(format, background == 0 ? LXW_COLOR_BLACK : background);
    (void)book;
    return format;
}

Formats makeFormats(lxw_workbook *book, bool backgrounds)
{
    Formats f;
    f.small = workbook_add_format(book);
    format_set_font_size(f.small, 8);
    f.smallRight = workbook_add_format(book);
    format_set_font_size(f.smallRight, 8);
    format_set_align(f.smallRight, LXW_ALIGN_RIGHT);
    f.title = workbook_add_format(book);
    format_set_font_size(f.title, 14);
    format_set_font_color(f.title, 0x000080);
    format_set_align(f.title, LXW_ALIGN_CENTER);
    f.header = workbook_add_format(book);
    format_set_font_name(f.header, "Arial");
    format_set_bold(f.header);
    format_set_font_color(f.header, backgrounds ? LXW_COLOR_WHITE : LXW_COLOR_BLACK);
    format_set_bg_color(f.header, backgrounds ? 0x004080 : LXW_COLOR_WHITE);
    format_set_border(f.header, LXW_BORDER_THIN);
    f.data = dataFormat(book, workbook_add_format(book), backgrounds ? 0xFFFFCC : LXW_COLOR_WHITE);
    return f;
}

QByteArray cellText(const QString &text)
{
    // The text is cut in UTF-16 units before UTF-8 encoding, since libxlsxwriter takes UTF-8 C
    // strings.
    return text.left(maxCellText).toUtf8();
}

}   // namespace

bool WriteWorkbook(ExportSource &source, const QString &path, const WorkbookTitle &title, QString *error)
{
    // Sets *error when given and returns false, so each early exit reports one message.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const int columns = source.columnCount();
    const int rows = source.rowCount();
    // With a title, rows 0 to 2 hold it, row 3 stays empty and the header sits on row 4; data
    // starts one row below the header.
    const int firstRow = title.enabled ? 4 : 0;
    // With a title, 1048571 data rows fill the sheet exactly (4 + 1 + 1048571); one more fails
    // before any file is made.
    if (firstRow + 1 + rows > maxRows)
        return fail(QStringLiteral("Liste bir çalışma sayfasına sığmıyor: %1 satır").arg(rows));
    if (columns > 16384)
        return fail(QStringLiteral("Liste bir çalışma sayfasına sığmıyor: %1 kolon").arg(columns));

    // Written beside the target and renamed at the end: a failed export leaves no half file.
    const QString part = path + QStringLiteral(".part");
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(part).constData(), &options);
    // A null book means the part file could not be created; the path is encoded for the file
    // system.
    if (!book)
        return fail(QStringLiteral("%1 yazılamıyor").arg(path));
    const QByteArray sheetName = SheetName(ExportName(title.title)).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.constData());
    Formats f = makeFormats(book, title.backgrounds);
    QVector<int> widths(columns, 0);
    // Widths track each column's longest text, capped at 60 characters, and headers count too.
    const auto measure = [&widths](int column, const QString &text) {
        widths[column] = qMax(widths[column], qMin(int(text.size()), 60));
    };

    if (title.enabled) {
        // Rows 1–3 in order: A1/L1, A2/L2, the merged title over A3:L3.
        const int last = qMax(0, qMin(columns, 702) - 1);
        // Each row's format is set just before it is written: setting a later row first would flush
        // the earlier ones empty.
        worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, f.small);
        // Row 0 holds a fixed name at left and the date in the last title column; row 1 holds the
        // company and the time.
        worksheet_write_string(sheet, 0, 0, "Korvane", f.small);
        worksheet_write_string(sheet, 0, lxw_col_t(last),
                               cellText(title.now.toString(QStringLiteral("dd.MM.yyyy"))).constData(), f.smallRight);
        worksheet_set_row(sheet, 1, LXW_DEF_ROW_HEIGHT, f.small);
        worksheet_write_string(sheet, 1, 0, cellText(title.company).constData(), f.small);
        worksheet_write_string(sheet, 1, lxw_col_t(last),
                               cellText(title.now.toString(QStringLiteral("HH:mm:ss"))).constData(), f.smallRight);
        worksheet_set_row(sheet, 2, 18, f.title);
        const QByteArray heading = cellText(title.title.trimmed());
        // A one-column list writes the title into A3 alone, as there is no range to merge.
        if (last > 0)
            worksheet_merge_range(sheet, 2, 0, 2, lxw_col_t(last), heading.constData(), f.title);
        else
            worksheet_write_string(sheet, 2, 0, heading.constData(), f.title);
    }
    for (int c = 0; c < columns; ++c) {
        const QString caption = source.caption(c);
        measure(c, caption);
        worksheet_write_string(sheet, lxw_row_t(firstRow), lxw_col_t(c), cellText(caption).constData(), f.header);
    }
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(firstRow + 1 + r);
        for (int c = 0; c < columns; ++c) {
            const QString text = source.text(r, c);
            measure(c, text);
            lxw_format *format = f.data;
            if (title.backgrounds) {
                const int colour = source.background(r, c);
                // A negative background means none and keeps the plain data format.
                if (colour >= 0) {
                    lxw_format *&coloured = f.coloured[colour];
                    if (!coloured)
                        coloured = dataFormat(book, workbook_add_format(book), colour);
                    format = coloured;
                }
            }
            // Always a string: a value starting with "=" stays text, never a formula.
            worksheet_write_string(sheet, row, lxw_col_t(c), cellText(text).constData(), format);
        }
    }
    // Widths are known only after every text is measured, so columns are set last; a longest text
    // of 75 characters gives 60 + 2 = 62.
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c] + 2, nullptr);

    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        // On a failed close the partial file is removed and libxlsxwriter's error text is
        // reported.
        QFile::remove(part);
        return fail(QStringLiteral("%1 yazılamıyor: %2").arg(path, QString::fromUtf8(lxw_strerror(closed))));
    }
    // QFile::rename does not overwrite, so an existing target is removed first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        // If the rename fails, the part file is removed as well.
        QFile::remove(part);
        return fail(QStringLiteral("%1 yazılamıyor").arg(path));
    }
    return true;
}
