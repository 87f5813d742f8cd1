#pragma once
#include "core/reports/reportrows.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Everything a template is filled with besides its rows: the header values, the switches the
// workstation's settings give, and the ways out (the template's own statement, questions).
struct TemplateSettings {
    QString templateName;   // the file name: its extension and some names change the rules
    QLocale locale;   // thousands and decimal separators of numbers
    QString userCode;   // PYETKILI
    QDate programDate;   // BUGUN
    QDateTime now;   // GTARIH, BUSAAT
    QString title1, title2;   // UNVAN1, UNVAN2
    QString reportTitle;   // KORVANE
    QString conditionsText;   // " Koşullar : …" of the query form, printed above the detail block
    bool rowCountTrailer = true;   // "Listelenen Kismi Yazsin"
    bool boldByFontField = false;   // "FONT Alanina Göre Koyu Yaz"
    int boldOn = 71, boldOff = 72;   // the codes after ESC
    bool balanceByDifference = false;   // "Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"
    // The amount in words of header fields flagged "%".
    std::function<QString(double)> currencyText;
    // Runs the template's own statement (already checked to be a query, BUGUN and the condition put
    // in) and gives its rows, or null when it failed (the caller has reported why).
    std::function<std::shared_ptr<ReportRows>(const QString &sql)> runQuery;
    // The program date as a literal of the database's dialect (for BUGUN in the statement).
    QString programDateLiteral;
    // The query form's condition, put after each WHERE of the template's statement.
    QString queryCondition;
    // Questions and notices; without them a missing field is not asked about (the print goes on)
    // and notices are dropped.
    std::function<bool(const QString &)> askYesNo;
    std::function<void(const QString &)> showInfo;
};

// The settings of this station for a template: the signed-in user, the program date, the clock, the
// hotel's title, the workstation's report parameters, the shared query for the template's statement
// and the dialogs.
TemplateSettings StationTemplateSettings(const QString &templateName);

struct TemplateResult {
    QStringList lines;
    // The two lines above the detail line: repeated at the top of each raw-printed page.
    QString header1, header2;
    // The detail rows in the end (the template's own statement may have replaced them).
    std::shared_ptr<ReportRows> detailOwned;
    ReportRows *detail = nullptr;
    bool aborted = false;   // "No" to the missing-field question
};

// Fills the template's lines: header fields from the master, the detail line once per detail row
// with groups, subgroups, sums and the grand total. Either set of rows may be null.
TemplateResult FillTemplate(const QStringList &templateLines, ReportRows *master, ReportRows *detail,
                            const TemplateSettings &settings);
