/*
 * Checks the fields of one import line against the layout, the package's records and the import
 * settings. Each failure is recorded with its row, column and value. FieldChecks keeps state
 * across lines: the account, the stock code, the found flags, and the edition label and
 * special-codes setting cached for the pass's setup record. A FieldCheckRun is built per call and
 * runs the check groups in a fixed order. Character rules mark refused values in m_notPlainNumber
 * before the range checks, which then skip them. Several checks clear PassState flags that later
 * checks test before reading a value as a number, and some write "0" into empty mapped fields.
 */
#include "app/import/checks/FieldChecks.h"

#include "app/import/ErrorEntries.h"
#include "app/import/ImportContext.h"
#include "app/import/ImportLine.h"
#include "app/import/ImportLogView.h"
#include "app/import/ImportSettings.h"
#include "app/import/MainWindowView.h"
#include "app/import/Money.h"
#include "app/import/checks/FieldCheckRun.h"
#include "app/import/checks/FieldScans.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"

#include <array>
#include <unordered_map>

namespace importer {

using basic::Variant;
using namespace checks;

namespace {

constexpr const char* RoundingRow = " rounding not turned on in settings. Row ";

// Only quantity and discount amount use the rounding wording for a second point as well.
constexpr std::array QuantityDecimals{
    DecimalRule{"11 qty", Quantity, Limit::QtyDP, "Too many decimals on Quantity ",
                "More than one decimal point found", true, &PassState::QtyValid},
};

// Both rules give the same extra-point prefix naming Unit Price, the discount price rule included.
// The first rule shares the "11 qty" marker with quantity.
constexpr std::array UnitPriceDecimals{
    DecimalRule{"11 qty", UnitPrice, Limit::UnitDP, "Too many decimals on Unit Price ",
                "More than one decimal point found in Unit Price ", false, &PassState::PriceValid},
    DecimalRule{"27", UnitDiscountPrice, Limit::UnitDP, "Too many decimals on Discount Price ",
                "More than one decimal point found in Unit Price ", false, &PassState::DiscPriceValid},
};

// Slot 50 is mapped: the carriage tax amount is held to six places. The texts
// speak of the carriage net, as they always have.
constexpr std::array CarriageTaxDecimals{
    DecimalRule{"50", CarrTaxAmount, Limit::Six, "Too many decimals on Carriage net ",
                "More than one decimal point found in carriage net ", false, nullptr},
};

// Runs last among the decimal checks and clears AmountValid, which the discount checks test before
// reading the amount.
constexpr std::array DiscountAmountDecimals{
    DecimalRule{"26", DiscountAmount, Limit::UnitDP, "Too many decimals on Discount Amount ",
                "More than one decimal point found in Discount Amount ", true, &PassState::AmountValid},
};

// Runs after the decimal checks on the five value columns. The quantity rule has no marker, so the
// marker the last check set stays. Payment and discount rate share "18".
constexpr std::array FirstCharacterRules{
    CharacterRule{nullptr, Quantity, "Characters in the quantity field ",
                  " decimal points found in quantity ", &PassState::QtyValid,
                  "Number too long in the quantity field "},
    CharacterRule{"12", UnitPrice, "Characters in the unit price field ",
                  " decimal points found in the unit price field", &PassState::PriceValid,
                  "Number too long in the unit price field "},
    CharacterRule{"18", PaymentValue, "Characters in the payment field ",
                  " Decimal points in the payment field", &PassState::PaymentValid,
                  "Number too long in the payment field "},
    CharacterRule{"18", DiscountRate, "Characters in the discount rate ",
                  " Decimal points in the discount rate field", &PassState::RateValid,
                  "Number too long in the discount rate "},
    CharacterRule{"26-2", DiscountAmount, "Characters in the discount amount field ",
                  " Decimal points in the discount amount field", &PassState::AmountValid,
                  "Number too long in the discount amount field "},
};

// The other number columns take plain digits and one point as well: the
// platform's reading of a number would take "&H64", "1e5" or "-7.5" from them.
// A value refused here is not read as a number by the checks after it.
constexpr std::array NumberColumnRules{
    CharacterRule{nullptr, UnitDiscountPrice, "Characters in the unit discount price field ",
                  " decimal points found in the unit discount price field ", &PassState::DiscPriceValid,
                  "Number too long in the unit discount price field "},
    CharacterRule{nullptr, GlobalTaxCode, "Characters in the global tax code field ",
                  " decimal points found in the global tax code field ", nullptr,
                  "Number too long in the global tax code field ", true},
    CharacterRule{nullptr, SettlementDiscountRate, "Characters in the settlement discount rate field ",
                  " decimal points found in the settlement discount rate field ", nullptr,
                  "Number too long in the settlement discount rate field ", true},
    CharacterRule{nullptr, SettlementDueDays, "Characters in the settlement due days field ",
                  " decimal points found in the settlement due days field ", nullptr,
                  "Number too long in the settlement due days field ", true},
    CharacterRule{nullptr, LineTaxCode, "Characters in the line tax code field ",
                  " decimal points found in the line tax code field ", nullptr,
                  "Number too long in the line tax code field ", true},
    CharacterRule{nullptr, CarrNet, "Characters in the carriage net field ",
                  " decimal points found in the carriage net field ", nullptr,
                  "Number too long in the carriage net field ", true},
    CharacterRule{nullptr, CarrTaxAmount, "Characters in the carriage tax amount field ",
                  " decimal points found in the carriage tax amount field ", nullptr,
                  "Number too long in the carriage tax amount field ", true},
    CharacterRule{nullptr, CarrTaxCode, "Characters in the carriage tax code field ",
                  " decimal points found in the carriage tax code field ", nullptr,
                  "Number too long in the carriage tax code field ", true},
    CharacterRule{nullptr, CourierNumber, "Characters in the courier number field ",
                  " decimal points found in the courier number field ", nullptr,
                  "Number too long in the courier number field ", true},
    CharacterRule{nullptr, GlobalDepartment, "Characters in the global department number field ",
                  " decimal points found in the global department number field ", nullptr,
                  "Number too long in the global department number field ", true},
    CharacterRule{nullptr, ItemDepartment, "Characters in the item department number field ",
                  " decimal points found in the item department number field ", nullptr,
                  "Number too long in the item department number field ", true},
};

// Has no too-long prefix, so only bad characters and extra points are reported here. These rules
// run under the "5-2" marker and then their own markers.
constexpr std::array SecondCharacterRules{
    CharacterRule{"5-2", DiscountRate, "Characters in the discount rate field ",
                  " decimal points found in the discount rate field ", &PassState::RateValid},
    CharacterRule{"26z", DiscountAmount, "Characters in the discount amount field ",
                  " decimal places found in the discount amount field ", &PassState::AmountValid},
};

// One length check: the layout slot and the message prefix that goes before the value.
struct LengthRule
{
    int slot;
    const char* message;
};

// The free-text fields, 60 characters each; Comment 2 comes before Comment 1.
constexpr std::array SixtyCharacterFields{
    LengthRule{5, "Notes field 1  cannot be more than 60 characters "},
    LengthRule{6, "Notes field 2  cannot be more than 60 characters "},
    LengthRule{7, "Notes field 3  cannot be more than 60 characters "},
    LengthRule{10, "Comment field 2 cannot be more than 60 characters "},
    LengthRule{9, "Comment field 1 cannot be more than 60 characters "},
    LengthRule{13, "Details field 1  cannot be more than 60 characters "},
    LengthRule{14, "Details field 2 cannot be more than 60 characters "},
    LengthRule{15, "Details field 3  cannot be more than 60 characters "},
    LengthRule{16, "Details field 4 cannot be more than 60 characters "},
    LengthRule{17, "Details field 5  cannot be more than 60 characters "},
    LengthRule{19, "Delivery address name  cannot be more than 60 characters "},
    LengthRule{20, "Delivery field 1  cannot be more than 60 characters "},
    LengthRule{21, "Delivery address field 2 cannot be more than 60 characters "},
    LengthRule{22, "Delivery address field 3 cannot be more than 60 characters "},
    LengthRule{23, "Delivery address field 4 cannot be more than 60 characters "},
    LengthRule{24, "Delivery address field 5 cannot be more than 60 characters "},
    LengthRule{28, "Product Description cannot be more than 60 characters "},
};

constexpr CodeRangeRule LineTaxCodeRule{"46x",
                                        "46x2",
                                        LineTaxCode,
                                        0,
                                        99,
                                        "Line Tax code must be numeric and in range 0-99",
                                        "Line Tax code must be in range 0-99"};

// The discount rate is a percentage; its message has always named 9.999999, but
// rates of 10 and more are in use and the bound has been 99.999999.
constexpr double DiscountRateBound = 99.999999;
// Inclusive bound: 99.9999 passes and 99.99995 fails.
constexpr double SettlementRateBound = 99.9999;

// Markers and prefixes are ASCII literals turned into QString at each use.
QString lit(const char* text)
{
    return QString::fromLatin1(text);
}

// An exact, case-sensitive match, so "m" or "s1" are not special codes.
bool isSpecialCode(const QString& code)
{
    return code == QLatin1String("S1") || code == QLatin1String("S2") || code == QLatin1String("S3") ||
           code == QLatin1String("M");
}

} // namespace

FieldCheckRun::FieldCheckRun(FieldChecks& owner, ImportContext& context)
    : m_owner(owner), m_context(context), m_state(context.state), m_pass(context.state.pass)
{
}

// ColPos is indexed by slot, and a column of 0 or less means the layout has no such field.
int16_t FieldCheckRun::column(int slot) const
{
    return m_state.layout.ColPos[size_t(slot)];
}

bool FieldCheckRun::mapped(int slot) const
{
    return column(slot) > 0;
}

QString FieldCheckRun::value(int slot) const
{
    return m_state.line.field(column(slot));
}

// Writes into LineFields, so every later value() call, and anything reading the line afterwards,
// sees "0".
void FieldCheckRun::replaceEmptyWithZero(int slot)
{
    if (mapped(slot) && value(slot).isEmpty())
        m_state.line.LineFields[size_t(column(slot))] = QStringLiteral("0");
}

// The cache is static and keyed by pointer, so it is shared by all runs. Identical texts at
// different addresses get separate entries.
void FieldCheckRun::step(const char* marker)
{
    if (!marker)
        return;
    // Markers are literals, set dozens of times a line: each is made a QString once.
    static std::unordered_map<const char*, QString> made;
    auto it = made.find(marker);
    if (it == made.end())
        it = made.emplace(marker, lit(marker)).first;
    m_pass.CurrentStep = it->second;
}

QString FieldCheckRun::row() const
{
    return QString::number(m_state.line.Row);
}

QString FieldCheckRun::rowColumn(int slot) const
{
    return QStringLiteral(" Row ") + row() + QStringLiteral(" column ") + QString::number(column(slot)) +
           QStringLiteral(".");
}

QString FieldCheckRun::dotRowColumn(int slot) const
{
    return QStringLiteral(".") + rowColumn(slot);
}

QString FieldCheckRun::onRowColumn(int slot) const
{
    return QStringLiteral(" on row ") + row() + QStringLiteral(" column") + QString::number(column(slot)) +
           QStringLiteral(".");
}

// Records the slot's value as it stands now, so after replaceEmptyWithZero the entry shows "0".
void FieldCheckRun::fail(const QString& message, int slot)
{
    recordError(m_context, message, m_state.line.Row, column(slot), value(slot));
}

// Fails only above the limit: with limit 60, 61 characters fail and 60 pass.
void FieldCheckRun::failLength(int slot, int limit, const char* prefix)
{
    const QString v = value(slot);
    if (basic::characterCount(v) > limit)
        fail(lit(prefix) + v + rowColumn(slot), slot);
}

// An empty value counts as zero without conversion. Callers test the slot's valid flag first.
bool FieldCheckRun::nonZero(int slot) const
{
    const QString v = value(slot);
    return !v.isEmpty() && basic::CDbl(Variant(v)) != 0;
}

double FieldCheckRun::number(int slot) const
{
    return basic::CDbl(Variant(value(slot)));
}

bool FieldCheckRun::numeric(int slot) const
{
    return basic::IsNumeric(Variant(value(slot)));
}

// A slot a character rule refused is never reported again here, whatever its value.
bool FieldCheckRun::outOfRange(int slot, int lowest, int highest) const
{
    return !m_notPlainNumber.test(size_t(slot)) && !wholeNumberIn(slot, lowest, highest);
}

bool FieldCheckRun::wholeNumberIn(int slot, int lowest, int highest) const
{
    const int16_t n = basic::CInt(Variant(value(slot)));
    return n >= lowest && n <= highest;
}

// For example, "7.6" is numeric, rounds to 8 and passes 0..99; "-1" fails under the range marker.
void FieldCheckRun::checkCodeRange(const CodeRangeRule& rule)
{
    step(rule.numericStep);
    const QString v = value(rule.slot);
    if (v.isEmpty() || m_notPlainNumber.test(size_t(rule.slot)))
        return;
    if (!numeric(rule.slot)) {
        fail(lit(rule.notNumericPrefix) + v + rowColumn(rule.slot), rule.slot);
        return;
    }
    step(rule.rangeStep);
    if (!wholeNumberIn(rule.slot, rule.lowest, rule.highest))
        fail(lit(rule.outOfRangePrefix) + v + rowColumn(rule.slot), rule.slot);
}

// Sets the key field, then invokes the method whose id m_findId resolves for this record with one
// false argument. The result is read as a Boolean.
bool FieldCheckRun::find(const ObjectRef& record, const char* keyField, const QString& key)
{
    const ObjectRef rec = automation::toObject(Variant(record));
    rec->setValue({packageName(keyField)}, Variant(key));
    automation::Args args{Variant(false)};
    return basic::CBool(rec->invoke(m_owner.m_findId.of(rec), automation::Invoke::Method, args));
}

// The owner holds the pass's setup record weakly. While it matches, the cached edition and
// special-codes setting are kept; a null setup record always resets them.
void FieldCheckRun::followPass()
{
    const ObjectRef& setup = m_state.package.SetupDataRec;
    if (setup && m_owner.m_pass.lock() == setup)
        return;
    // A new pass (or none to tell by): nothing read for the last one holds.
    m_owner.m_pass = setup;
    m_owner.m_edition.reset();
    m_owner.m_showSpecialCodes.reset();
}

double FieldCheckRun::settingNumber(const char* key)
{
    // The reading stage one took at its start, which stage two posts by.
    return importSettingNumber(m_context, key);
}

// An injected edition callback wins. Otherwise the main window label is read once per pass and
// cached.
QString FieldCheckRun::editionLabel()
{
    if (m_owner.m_editionLabel)
        return m_owner.m_editionLabel();
    // The main window's edition label, as the connection captioned it.
    if (!m_owner.m_edition)
        m_owner.m_edition = m_context.mainWindow.lblVersion();
    return *m_owner.m_edition;
}

// Limit::Six always gives 6. The other limits come from the pass's stock decimal settings.
double FieldCheckRun::limitOf(Limit limit) const
{
    switch (limit) {
    case Limit::QtyDP:
        return m_pass.StockQtyDP;
    case Limit::UnitDP:
        return m_pass.StockUnitDP;
    case Limit::Six:
        break;
    }
    return 6;
}

// Each rule sets its marker even when the slot is unmapped. One value can fail both checks, and
// each failure clears the rule's flag when it has one.
void FieldCheckRun::runDecimalRules(std::span<const DecimalRule> rules)
{
    for (const DecimalRule& rule : rules) {
        step(rule.step);
        if (!mapped(rule.slot))
            continue;
        const QString v = value(rule.slot);
        const checks::DecimalScanResult scan = decimalScan(v);
        // For example, "1.234" with StockQtyDP 2 fails when the scan counts 3 decimals.
        if (scan.decimals > limitOf(rule.limit)) {
            fail(lit(rule.tooManyPrefix) + v + lit(RoundingRow) + row() + QStringLiteral(" column ") +
                     QString::number(column(rule.slot)) + QStringLiteral("."),
                 rule.slot);
            if (rule.flag)
                m_pass.*rule.flag = false;
        }
        if (scan.extraPoint) {
            const QString message = rule.extraPointMentionsRounding
                                        ? lit(rule.extraPointPrefix) + v + lit(RoundingRow) + row() +
                                              QStringLiteral(" column ") +
                                              QString::number(column(rule.slot)) + QStringLiteral(".")
                                        : lit(rule.extraPointPrefix) + v + dotRowColumn(rule.slot);
            fail(message, rule.slot);
            if (rule.flag)
                m_pass.*rule.flag = false;
        }
    }
}

void FieldCheckRun::runCharacterRules(std::span<const CharacterRule> rules)
{
    for (const CharacterRule& rule : rules) {
        step(rule.step);
        if (!mapped(rule.slot))
            continue;
        const QString v = value(rule.slot);
        // A value the platform does not read as numeric is left unmarked and unreported, so the
        // field's own check reports it.
        if (rule.ownCheckForNonNumbers && !numeric(rule.slot))
            continue;
        const checks::CharacterScanResult scan = characterScan(v);
        // The slot is marked before any message and whether or not the rule has a too-long prefix.
        // The range checks after it rely on this mark.
        if (scan.bad || scan.points > 1 || tooLongForNumber(v))
            m_notPlainNumber.set(size_t(rule.slot));
        if (scan.bad) {
            fail(lit(rule.badPrefix) + v + dotRowColumn(rule.slot), rule.slot);
            m_pass.FileValid = false;
            if (rule.flag)
                m_pass.*rule.flag = false;
        }
        // Extra points clear only the rule's flag. Bad characters and over-long values also clear
        // FileValid.
        if (scan.points > 1) {
            fail(QString::number(scan.points) + lit(rule.pointsPrefix) + v + dotRowColumn(rule.slot),
                 rule.slot);
            if (rule.flag)
                m_pass.*rule.flag = false;
        }
        // The scan saw 20 characters: a longer number would pass it and end stage
        // two at its conversion, with no row or value.
        if (rule.tooLongPrefix && tooLongForNumber(v)) {
            fail(lit(rule.tooLongPrefix) + v + dotRowColumn(rule.slot), rule.slot);
            m_pass.FileValid = false;
            if (rule.flag)
                m_pass.*rule.flag = false;
        }
    }
}

// Checks 1 to 7: the customer and the product.
void FieldCheckRun::checkAccountAndProduct()
{
    // A layout without the column checks empty text, never a value of an earlier file.
    m_owner.m_accountRef = value(AccountReference);
    // The account is looked up only when it is 8 characters or fewer. A longer one leaves
    // m_customerFound false.
    const QString account = m_owner.m_accountRef;
    m_owner.m_customerFound = false;
    if (basic::characterCount(account) > 8) {
        recordError(m_context,
                    QStringLiteral("Account No ") + account + QStringLiteral(" greater than 8 characters") +
                        onRowColumn(AccountReference),
                    m_state.line.Row, column(AccountReference), account);
    } else {
        // m_recordFound is shared by every lookup in the line, so each lookup overwrites it.
        m_owner.m_recordFound = find(m_state.package.SalesRec, "ACCOUNT_REF", account);
        m_owner.m_customerFound = m_owner.m_recordFound;
        if (!m_owner.m_recordFound)
            recordError(m_context,
                        QStringLiteral("Account No ") + account + QStringLiteral(" does not exist") +
                            onRowColumn(AccountReference),
                        m_state.line.Row, column(AccountReference), account);
    }

    m_owner.m_stockCode = value(ProductCode);
    const QString code = m_owner.m_stockCode;
    const int32_t r = m_state.line.Row;
    const int16_t c = column(ProductCode);
    const QString rowCol = row() + QStringLiteral(" column ") + QString::number(c);
    m_owner.m_productFound = false;
    // RecordFound starts true. Each failed pre-check sets it false and skips the stock lookup, but
    // every pre-check still reports.
    m_owner.m_recordFound = true;
    if (basic::characterCount(code) > 30) {
        recordError(m_context,
                    QStringLiteral("Stock Code ") + code +
                        QStringLiteral(" is greater than 30 characters.  Row ") + rowCol,
                    r, c, code);
        m_owner.m_recordFound = false;
    }
    // The setup record's INV_SHOW_SPECIAL_CODES is read once per pass and cached on the owner.
    if (!m_owner.m_showSpecialCodes)
        m_owner.m_showSpecialCodes = basic::CStr(automation::toObject(Variant(m_state.package.SetupDataRec))
                                                     ->value({QStringLiteral("INV_SHOW_SPECIAL_CODES")}));
    const QString& showSpecial = *m_owner.m_showSpecialCodes;
    // Special codes are refused only when the setting is exactly "0".
    if (showSpecial == QLatin1String("0") && isSpecialCode(code)) {
        recordError(m_context,
                    QStringLiteral("Special Code ") + code +
                        QStringLiteral(" not allowed, turned off in settings.  Row ") + rowCol,
                    r, c, code);
        m_owner.m_recordFound = false;
    }
    const QString edition = editionLabel();
    // S3 is refused under every edition label but "Ferriby", including an empty label.
    if (edition != QLatin1String("Ferriby") && code == QLatin1String("S3")) {
        // The import log keeps the empty line after this entry; the error list and
        // the batch error list get the text without the break, which would split
        // the entry in two in the per-file error file.
        const QString text = QStringLiteral("Special Code S3 not allowed in this version of Vorlen row ") +
                             rowCol + QStringLiteral(".");
        m_pass.ErrMsg = text + QStringLiteral("\r\n");
        m_pass.ErrCount += 1;
        m_context.importLog.appendTxtImportText(m_pass.ErrMsg + QStringLiteral("\r\n"));
        AddErrorLogEntry(m_context, m_pass.ErrCount, r, c, text, code);
        // This entry counts as an error like the recordError entries, since ErrCount is raised by
        // hand.
        m_owner.m_recordFound = false;
    }
    // An empty stock code is refused only under the "Aldwick" label.
    if (edition == QLatin1String("Aldwick") && code.isEmpty()) {
        recordError(m_context,
                    QStringLiteral("Service Invoices are not allowed in this version of Vorlen.  row ") +
                        rowCol + QStringLiteral("."),
                    r, c, code);
        m_owner.m_recordFound = false;
    }
    if (!m_owner.m_recordFound)
        return;
    // Special codes skip the lookup and leave m_productFound false, so the price fallback for the
    // discount amount is skipped for them.
    if (isSpecialCode(code))
        return; // nothing to look up; RecordFound stays True
    m_owner.m_recordFound = find(m_state.package.StockRec, "STOCK_CODE", code);
    m_owner.m_productFound = m_owner.m_recordFound;
    if (!m_owner.m_recordFound)
        recordError(m_context,
                    QStringLiteral("Stock Code ") + code + QStringLiteral(" does not exist on row ") +
                        rowCol + QStringLiteral("."),
                    r, c, code);
}

// Checks 8 to 16: decimal places, where rounding is off.
void FieldCheckRun::checkDecimalPlaces()
{
    // The quantity rules run only when quantity rounding is off. Price rounding being on ends the
    // function and skips the payment, rate, carriage and discount amount checks.
    const bool roundQuantity = settingNumber("CheckRndQty") != 0;
    step("11 qty");
    if (!roundQuantity)
        runDecimalRules(QuantityDecimals);
    if (settingNumber("CheckRndPrice") != 0)
        return;
    runDecimalRules(UnitPriceDecimals);
    // The validators run under marker "27" until they set markers of their own.
    step("27");
    ValidatePaymentDecimals();
    ValidateRateDecimals();
    if (mapped(CarrTaxAmount))
        runDecimalRules(CarriageTaxDecimals);
    runDecimalRules(DiscountAmountDecimals);
}

// Checks 27 to 50.
void FieldCheckRun::checkCodesDatesAndRanges()
{
    // Only the exact stock code "M" makes a message line.
    const bool messageLine = m_owner.m_stockCode == QLatin1String("M");
    // Every value of "iors" but 1 imports invoices.
    const bool sopImport = m_pass.ImportToSop == 1;
    const bool invoiceImport = !sopImport;

    step("26-2");
    // Each message-line check tests its valid flag first, so a value refused by the decimal or
    // character rules is not read as a number.
    if (messageLine && m_pass.PriceValid && nonZero(UnitPrice))
        fail(QStringLiteral("Message line has a price  ") + value(UnitPrice) + rowColumn(UnitPrice),
             UnitPrice);
    if (messageLine && mapped(DiscountRate) && m_pass.RateValid && nonZero(DiscountRate))
        fail(QStringLiteral("Message line has a discount rate  ") + value(DiscountRate) +
                 rowColumn(DiscountRate),
             DiscountRate);
    step("26-3");
    if (messageLine && mapped(DiscountAmount) && m_pass.AmountValid && nonZero(DiscountAmount))
        fail(QStringLiteral("Message line has a discount amount  ") + value(DiscountAmount) +
                 rowColumn(DiscountAmount),
             DiscountAmount);
    // Only invoice imports check the type, and I, C, i and c are accepted.
    if (invoiceImport) {
        const QString type = value(TransactionType);
        if (type != QLatin1String("I") && type != QLatin1String("C") && type != QLatin1String("i") &&
            type != QLatin1String("c"))
            fail(QStringLiteral("Invalid Transaction Type  ") + type +
                     QStringLiteral(" should be I or C.  Row ") + row() + QStringLiteral(" column ") +
                     QString::number(column(TransactionType)) + QStringLiteral("."),
                 TransactionType);
    }
    if (messageLine && m_pass.QtyValid && nonZero(Quantity))
        fail(QStringLiteral("Message line has a quantity  ") + value(Quantity) + rowColumn(Quantity),
             Quantity);
    if (mapped(TransactionDate) && !passesDateTest(value(TransactionDate)))
        fail(QStringLiteral("Date is Invalid ") + value(TransactionDate) + rowColumn(TransactionDate),
             TransactionDate);
    if (mapped(OrderNumber)) {
        failLength(OrderNumber, 7, "Order number cannot be more than 7 characters ");
        // A SOP import also needs a numeric order number. One value can fail both this and the
        // length check.
        if (sopImport && !numeric(OrderNumber))
            fail(QStringLiteral("SOP Import - Order number must be numeric ") + value(OrderNumber) +
                     rowColumn(OrderNumber),
                 OrderNumber);
    }

    step("30");
    if (mapped(CustomerTelephone))
        failLength(CustomerTelephone, 30, "Customer Telephone cannot be more than 30 characters ");
    step("31");
    if (mapped(CustomerOrderNumber))
        failLength(CustomerOrderNumber, 30, "Customer Order Number cannot be longer than 30 characters ");
    step("32");
    if (mapped(CustomerContactName))
        failLength(CustomerContactName, 30, "Customer Contact Name cannot be longer than 30 characters ");
    step("33");
    // An empty courier number becomes "0", which lies outside 1..99, so it fails.
    if (mapped(CourierNumber)) {
        replaceEmptyWithZero(CourierNumber);
        if (outOfRange(CourierNumber, 1, 99))
            fail(QStringLiteral("Courier Number Invalid. Must be in range 1-99 ") + value(CourierNumber) +
                     rowColumn(CourierNumber),
                 CourierNumber);
    }
    step("34");
    if (mapped(ConsignmentReference))
        failLength(ConsignmentReference, 30, "Consignment Reference cannot be longer than 30 characters ");
    step("35");
    if (mapped(PaymentReference))
        failLength(PaymentReference, 8, "Payment Reference cannot be longer than 8 characters ");
    step("36");
    if (mapped(GlobalDepartment)) {
        replaceEmptyWithZero(GlobalDepartment);
        // An empty department becomes "0" and passes the 0..999 range.
        if (outOfRange(GlobalDepartment, 0, 999))
            fail(QStringLiteral("Global Department Number Invalid. Needs to be in the range 0-999 ") +
                     value(GlobalDepartment) + rowColumn(GlobalDepartment),
                 GlobalDepartment);
    }
    step("37");
    if (mapped(GlobalDetails))
        failLength(GlobalDetails, 60, "Global Details Cannot be longer than 60 characters ");
    step("38");
    if (mapped(GlobalNominalCode)) {
        const QString code = value(GlobalNominalCode);
        // Codes over 8 characters get only the length failure below, with no lookup.
        if (basic::characterCount(code) <= 8) {
            m_owner.m_recordFound = find(m_state.package.NominalRec, "ACCOUNT_REF", code);
            if (!m_owner.m_recordFound)
                fail(QStringLiteral("NL Account No ") + code + QStringLiteral(" does not exist") +
                         onRowColumn(GlobalNominalCode),
                     GlobalNominalCode);
        }
        failLength(GlobalNominalCode, 8, "Global Nominal Code cannot be longer than 8 characters ");
    }
    step("39");
    // A refused value skips the whole block, the zero-fill included.
    if (mapped(GlobalTaxCode) && !m_notPlainNumber.test(GlobalTaxCode)) {
        replaceEmptyWithZero(GlobalTaxCode);
        // For example, "100" gets the first message. A non-numeric "ab" is left unmarked by its
        // character rule and gets the second.
        if (numeric(GlobalTaxCode) && !wholeNumberIn(GlobalTaxCode, 0, 99))
            fail(QStringLiteral("Global Tax Code Invalid. Needs to be in the range 0-99") +
                     value(GlobalTaxCode) + rowColumn(GlobalTaxCode),
                 GlobalTaxCode);
        if (!numeric(GlobalTaxCode))
            fail(QStringLiteral("Global Tax Code Invalid. Needs to be in the range 0-99 ") +
                     value(GlobalTaxCode) + rowColumn(GlobalTaxCode),
                 GlobalTaxCode);
    }
    step("40");
    if (mapped(DespatchDueDate)) {
        // In an invoice import, a mapped despatch date fails whatever its value.
        if (!sopImport) {
            fail(QStringLiteral("Despatch Due Date For SOP Import Only! Remove from file structure ") +
                     value(DespatchDueDate) + rowColumn(DespatchDueDate),
                 DespatchDueDate);
        } else if (value(DespatchDueDate).isEmpty()) {
            // An empty despatch date becomes "0" and skips the date test.
            replaceEmptyWithZero(DespatchDueDate);
        } else if (!passesDateTest(value(DespatchDueDate))) {
            fail(QStringLiteral("Despatch Due Date is Invalid ") + value(DespatchDueDate) +
                     rowColumn(DespatchDueDate),
                 DespatchDueDate);
        }
    }
    step("41");
    if (mapped(SettlementDiscountRate)) {
        replaceEmptyWithZero(SettlementDiscountRate);
        // A value its characters refused has its entry already.
        const bool plain = !m_notPlainNumber.test(SettlementDiscountRate);
        if (plain && numeric(SettlementDiscountRate)) {
            const double rate = number(SettlementDiscountRate);
            // The rate range is inclusive at both ends: 0 and 99.9999 pass, and -0.01 fails.
            if (rate < 0 || rate > SettlementRateBound)
                fail(QStringLiteral("Settlement Discount rate Invalid. Needs to be in the range 0-99.9999 ") +
                         value(SettlementDiscountRate) + rowColumn(SettlementDiscountRate),
                     SettlementDiscountRate);
        } else if (plain) {
            fail(QStringLiteral("Settlement Discount rate not numeric. Needs to be in the range 0-99.9999 ") +
                     value(SettlementDiscountRate) + rowColumn(SettlementDiscountRate),
                 SettlementDiscountRate);
        }
        // Check 51 belongs to the same block.
        step("42");
        // A settlement rate column without a due-days column fails on every line, whatever the
        // values.
        if (!mapped(SettlementDueDays))
            fail(QStringLiteral("Cannot have Settlemment Discount without Settlement Due Days ") +
                     value(SettlementDiscountRate) + rowColumn(SettlementDiscountRate),
                 SettlementDiscountRate);
    }
}

// Checks 52 to 54.
void FieldCheckRun::checkSettlementDueDays()
{
    step("42-b");
    if (!mapped(SettlementDueDays))
        return;
    // After zero-filling, an empty due-days value reads as 0 and passes 0..99.
    replaceEmptyWithZero(SettlementDueDays);
    const bool plain = !m_notPlainNumber.test(SettlementDueDays); // else refused by its characters
    if (plain && !numeric(SettlementDueDays))
        fail(QStringLiteral("Settlement Due Days are not numeric. Needs to be in the range 0-99 ") +
                 value(SettlementDueDays) + rowColumn(SettlementDueDays),
             SettlementDueDays);
    else if (plain && !wholeNumberIn(SettlementDueDays, 0, 99))
        fail(QStringLiteral("Settlement Due Days Invalid. Needs to be in the range 0-99 ") +
                 value(SettlementDueDays) + rowColumn(SettlementDueDays),
             SettlementDueDays);
    // The mirror of the check in the settlement rate block: a due-days column needs a rate column.
    if (!mapped(SettlementDiscountRate))
        fail(QStringLiteral("Cannot have Settlement Due Days without Settlemment Discount ") +
                 value(SettlementDueDays) + rowColumn(SettlementDueDays),
             SettlementDueDays);
}

// Checks 55 to 81.
void FieldCheckRun::checkTextsAndDiscounts()
{
    step("5-2");
    // The fields are checked in table order, which sets the order of the entries.
    for (const LengthRule& rule : SixtyCharacterFields)
        if (mapped(rule.slot))
            failLength(rule.slot, 60, rule.message);

    runCharacterRules(SecondCharacterRules);

    // Check 76: both a rate and an amount.
    if (m_pass.RateValid && m_pass.AmountValid && mapped(DiscountRate) && mapped(DiscountAmount) &&
        !value(DiscountRate).isEmpty() && !value(DiscountAmount).isEmpty() && number(DiscountRate) > 0 &&
        number(DiscountAmount) > 0)
        fail(QStringLiteral("Cannot have both discount amount and discount rate ") + value(DiscountRate) +
                 QStringLiteral(" Rate") + value(DiscountAmount) + rowColumn(DiscountRate),
             DiscountRate);
    if (m_pass.RateValid && !value(DiscountRate).isEmpty()) {
        const double rate = number(DiscountRate);
        // For example, "-1" and "100" fail; "0" and "99.999999" pass.
        if (rate < 0 || rate > DiscountRateBound)
            fail(QStringLiteral("Discount rate must in range 0.00 to 9.999999 ") + value(DiscountRate) +
                     rowColumn(DiscountRate),
                 DiscountRate);
    }

    step("26x");
    // The amount is held against quantity times unit price, compared by moreToThePenny.
    if (mapped(DiscountAmount) && m_pass.AmountValid && !value(DiscountAmount).isEmpty()) {
        if (mapped(UnitPrice)) {
            if (moreToThePenny(number(DiscountAmount), number(Quantity) * number(UnitPrice)))
                fail(QStringLiteral("Discount amount cannot be greater than line value") +
                         value(DiscountAmount) + rowColumn(DiscountAmount),
                     DiscountAmount);
        } else if (!isSpecialCode(m_owner.m_stockCode) && m_owner.m_productFound) {
            // Without the product there is no price to hold the amount against;
            // check 7 has reported the product already.
            const double price = basic::CDbl(automation::toObject(Variant(m_state.package.StockRec))
                                                 ->value({QStringLiteral("SALES_PRICE")}));
            if (moreToThePenny(number(DiscountAmount), number(Quantity) * price))
                fail(QStringLiteral("Discount amount cannot be greater than line value ") +
                         value(DiscountAmount) + rowColumn(DiscountAmount),
                     DiscountAmount);
        }
    }

    step("12x");
    // Fails only when the discounted price is strictly higher; an equal price passes.
    if (mapped(UnitDiscountPrice) && mapped(UnitPrice) && m_pass.DiscPriceValid && m_pass.PriceValid &&
        !value(UnitDiscountPrice).isEmpty() && number(UnitDiscountPrice) > number(UnitPrice))
        fail(QStringLiteral("Unit Price must be greater than discounted unit price ") +
                 value(UnitDiscountPrice) + rowColumn(UnitDiscountPrice),
             UnitDiscountPrice);
    // This and the two checks in checkPayment depend on the layout alone.
    if (mapped(UnitDiscountPrice) && !mapped(UnitPrice))
        fail(QStringLiteral("Cannot give a discounted Unit Price without giving a unit price ") +
                 value(UnitDiscountPrice) + rowColumn(UnitDiscountPrice),
             UnitDiscountPrice);
}

// Checks 82 to 86.
void FieldCheckRun::checkPayment()
{
    // A payment counts as given only when it is mapped, valid and not empty.
    const bool paymentGiven = mapped(PaymentValue) && m_pass.PaymentValid && !value(PaymentValue).isEmpty();
    // A lower-case "c" is a credit note as much as "C".
    const bool creditNote = value(TransactionType).toUpper() == QLatin1String("C");
    // A positive payment on a credit note fails in invoice imports; in SOP imports any positive
    // payment fails instead.
    if (paymentGiven && m_pass.ImportToSop != 1 && creditNote && number(PaymentValue) > 0)
        fail(QStringLiteral("Cannot have a payment with a credit ") + value(PaymentValue) +
                 rowColumn(PaymentValue),
             PaymentValue);
    if (paymentGiven && m_pass.ImportToSop == 1 && number(PaymentValue) > 0)
        fail(QStringLiteral("Payment with SOP orders is not supported ") + value(PaymentValue) +
                 rowColumn(PaymentValue),
             PaymentValue);
    step("18x");
    // Only a setting of exactly 1 forbids payments.
    if (mapped(PaymentValue) && settingNumber("CheckCashwithinvoice") == 1 && m_pass.PaymentValid &&
        !value(PaymentValue).isEmpty() && number(PaymentValue) > 0)
        fail(QStringLiteral("Payment value not allowed if cash with invoice is ticked ") +
                 value(PaymentValue) + rowColumn(PaymentValue),
             PaymentValue);
    // The layout alone decides these two; they name the discounted price.
    if (mapped(UnitDiscountPrice) && mapped(DiscountRate))
        fail(QStringLiteral("Cannot have Discounted Price & line discount percent ") +
                 value(UnitDiscountPrice) + rowColumn(UnitDiscountPrice),
             UnitDiscountPrice);
    if (mapped(UnitDiscountPrice) && mapped(DiscountAmount))
        fail(QStringLiteral("Cannot have Discounted Price & line discount value ") +
                 value(UnitDiscountPrice) + rowColumn(UnitDiscountPrice),
             UnitDiscountPrice);
}

// Checks 87 to 97.
void FieldCheckRun::checkLineCodes()
{
    step("43x");
    // The check is skipped when the item nominal code is empty on a line whose trimmed product
    // code is "M".
    if (mapped(ItemNominalCode) &&
        !(value(ItemNominalCode).isEmpty() && basic::Trim(value(ProductCode)) == QLatin1String("M"))) {
        const QString code = value(ItemNominalCode);
        if (basic::characterCount(code) > 8) {
            fail(QStringLiteral("Item Nominal Code Invalid. cannot be longer than 8 characters") + code +
                     rowColumn(ItemNominalCode),
                 ItemNominalCode);
        } else {
            // The length test uses the untrimmed code, but the lookup uses the trimmed one.
            m_owner.m_recordFound = find(m_state.package.NominalRec, "ACCOUNT_REF", basic::Trim(code));
            if (!m_owner.m_recordFound)
                fail(QStringLiteral("Line NL Account No ") + code + QStringLiteral(" does not exist") +
                         onRowColumn(ItemNominalCode),
                     ItemNominalCode);
        }
    }
    step("44x");
    if (mapped(ItemDepartment)) {
        replaceEmptyWithZero(ItemDepartment);
        if (outOfRange(ItemDepartment, 0, 999))
            fail(QStringLiteral("Item department Invalid. Needs to be in the range 0-999") +
                     value(ItemDepartment) + rowColumn(ItemDepartment),
                 ItemDepartment);
    }
    step("52");
    ValidateBankAccount();
    step("53");
    ValidateNetValueDiscount();
    step("54");
    ValidateNetValueDescription();
    step("45x");
    // There is no mapped test here, so failLength reads whatever value() gives for an unmapped
    // slot.
    failLength(LineInformation, 20, "Line information  Invalid. cannot be longer than 20 characters");
    checkCodeRange(LineTaxCodeRule);
    step("valcar");
    ValidateCarriageFields();
    step("valcarend");
    // Only S1 to S3 need a description; "M" does not.
    const QString code = m_owner.m_stockCode;
    if ((code == QLatin1String("S1") || code == QLatin1String("S2") || code == QLatin1String("S3")) &&
        (!mapped(ProductDescription) || value(ProductDescription).isEmpty()))
        fail(QStringLiteral("Special codes must have product description supplied ") + value(ProductCode) +
                 rowColumn(ProductCode),
             ProductCode);
}

// A control character (a NUL, say) in any field is no letter anyone typed: the
// line is refused rather than the character posted into the books.
void FieldCheckRun::checkControlCharacters()
{
    // Slots run from 1 to SlotCount inclusive, the range the bitset is sized for.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!mapped(slot))
            continue;
        const QString v = value(slot);
        if (!basic::holdsControlCharacter(v))
            continue;
        fail(QStringLiteral("Control character in the ") + slotTitle(slot) + QStringLiteral(" field ") + v +
                 dotRowColumn(slot),
             slot);
        // Each field holding a control character is recorded and makes the file invalid.
        m_pass.FileValid = false;
    }
}

// Order matters. followPass refreshes the caches first. checkAccountAndProduct sets m_stockCode
// and m_productFound for later checks. The character rules mark m_notPlainNumber before the range
// checks read it.
void FieldCheckRun::checkFields()
{
    followPass();
    checkAccountAndProduct();
    checkDecimalPlaces();
    runCharacterRules(FirstCharacterRules);
    runCharacterRules(NumberColumnRules);
    checkCodesDatesAndRanges();
    checkSettlementDueDays();
    checkTextsAndDiscounts();
    checkPayment();
    checkLineCodes();
    checkControlCharacters();
}

// A non-empty editionLabel callable replaces the main window label in the S3 and service invoice
// checks.
FieldChecks::FieldChecks(EditionLabel editionLabel) : m_editionLabel(std::move(editionLabel)) {}

void FieldChecks::checkFields(ImportContext& context)
{
    // A fresh run per call, so m_notPlainNumber starts empty for each line.
    FieldCheckRun(*this, context).checkFields();
}

void FieldChecks::validateTransactionNo(ImportContext& context)
{
    // Runs the transaction number check in a run of its own, apart from checkFields.
    FieldCheckRun(*this, context).ValidateTransactionNo();
}

} // namespace importer
