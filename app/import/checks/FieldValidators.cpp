/*
 * Field validators for one check run. Each reads a column of the current line with value() and
 * records a failure with fail(), naming the row and column. Decimal and character rules sit in
 * constant tables that are passed to runDecimalRules and runCharacterRules, and code ranges are
 * passed to checkCodeRange. Lookups go through the package's nominal, bank and document records,
 * and the owner's m_recordFound keeps the latest outcome for the rest of the line.
 * ValidateBankAccount also reads m_customerFound and the sales record, so its currency test
 * depends on this line's customer lookup having run first.
 */
#include "app/import/ErrorEntries.h"
#include "app/import/ImportContext.h"
#include "app/import/checks/FieldCheckRun.h"
#include "app/import/checks/FieldScans.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/Strings.h"

#include <array>

// The validators the line checks hand fields over to.
namespace importer {

using basic::Variant;
using namespace checks;

namespace {

// Payment value decimals are limited by Limit::UnitDP. The rule names PassState::PaymentValid as
// its pass flag.
constexpr std::array PaymentDecimals{
    DecimalRule{nullptr, PaymentValue, Limit::UnitDP, "Too many decimals on Payment Value ",
                "More than one decimal point found in payment value ", false, &PassState::PaymentValid},
};

// The discount rate and the carriage net are held to six places, whatever the
// package allows on prices.
constexpr std::array RateDecimals{
    DecimalRule{nullptr, DiscountRate, Limit::Six, "Too many decimals on Discount Rate ",
                "More than one decimal point found in discount rate ", false, &PassState::RateValid},
    DecimalRule{"48", CarrNet, Limit::Six, "Too many decimals on carriage net ",
                "More than one decimal point found in carriage net ", false, nullptr},
};

// The net value discount amount is checked for stray characters, decimal points and excess length.
// ValidateNetValueDiscount runs it through runCharacterRules.
constexpr std::array NetValueDiscountRule{
    CharacterRule{nullptr, NetValueDiscountAmount, "Characters in the net value discount amount ",
                  " Decimal points in the discount rate field", nullptr,
                  "Number too long in the net value discount amount "},
};

// The range is 0 to 999 inclusive. The first message covers a value that is not numeric, and the
// second covers a number outside the range.
constexpr CodeRangeRule CarriageDeptRule{"val 47",
                                         "val 47 2",
                                         CarrDeptNumber,
                                         0,
                                         999,
                                         "Carriage Dept code must be numeric and in range 0-999",
                                         "Carriage Dept code must be in range 0-999"};
// The same pattern as the department rule, with an inclusive range of 0 to 99.
constexpr CodeRangeRule CarriageTaxCodeRule{"val 51",
                                            "val 51 2",
                                            CarrTaxCode,
                                            0,
                                            99,
                                            "Carriage Tax code must be numeric and in range 0-99",
                                            "Carriage Tax code must be in range 0-99"};

// Document numbers from 10000 up are the package's own range and are never looked up.
constexpr double FirstUnlookedNumber = 10000;
// This value itself is accepted. Only a number above it, such as 10000000, is rejected.
constexpr double HighestTransactionNo = 9999999;

} // namespace

void FieldCheckRun::ValidatePaymentDecimals()
{
    runDecimalRules(PaymentDecimals);
}

void FieldCheckRun::ValidateRateDecimals()
{
    runDecimalRules(RateDecimals);
}

void FieldCheckRun::ValidateCarriageFields()
{
    // Both range checks run before the nominal code check, so one line can collect entries from
    // all three.
    checkCodeRange(CarriageDeptRule);
    checkCodeRange(CarriageTaxCodeRule);

    step("val 49cnc");
    const QString nominal = value(CarrNomCode);
    if (!nominal.isEmpty()) {
        // An overlong code is reported without a lookup, so m_recordFound keeps its earlier value
        // in that case.
        if (basic::characterCount(nominal) > 8) {
            fail(QStringLiteral("Carriage Nominal Code cannot be longer than 8 characters ") + nominal +
                     rowColumn(CarrNomCode),
                 CarrNomCode);
        } else {
            // Searches by ACCOUNT_REF in the nominal record. The result replaces m_recordFound, so
            // later steps see this lookup rather than an earlier one.
            m_owner.m_recordFound = find(m_state.package.NominalRec, "ACCOUNT_REF", nominal);
            if (!m_owner.m_recordFound)
                fail(QStringLiteral("Carriage NL Account No ") + nominal + QStringLiteral(" does not exist") +
                         onRowColumn(CarrNomCode),
                     CarrNomCode);
        }
    }

    step("val 48");
    // A field already marked in m_notPlainNumber is not tested again, so each bad value gets only
    // one entry. An empty value is allowed.
    if (!value(CarrNet).isEmpty() && !m_notPlainNumber.test(CarrNet) && !numeric(CarrNet))
        fail(QStringLiteral("Carriage Net amount ") + value(CarrNet) + QStringLiteral(" is not numeric") +
                 onRowColumn(CarrNet),
             CarrNet);
    step("val 50 3");
    if (!value(CarrTaxAmount).isEmpty() && !m_notPlainNumber.test(CarrTaxAmount) && !numeric(CarrTaxAmount))
        fail(QStringLiteral("Carriage Tax amount ") + value(CarrTaxAmount) +
                 QStringLiteral(" is not numeric") + onRowColumn(CarrTaxAmount),
             CarrTaxAmount);
}

void FieldCheckRun::ValidateBankAccount()
{
    // An unmapped column means the line has no bank account, and nothing is checked.
    if (!mapped(BankAccount))
        return;
    const QString account = value(BankAccount);
    if (basic::characterCount(account) > 8) {
        fail(QStringLiteral("Bank Nominal Code cannot be longer than 8 characters ") + account +
                 rowColumn(BankAccount),
             BankAccount);
        return;
    }
    // A missing nominal account is recorded, but the bank lookup still runs, so one account can
    // produce two entries.
    if (!find(m_state.package.NominalRec, "ACCOUNT_REF", account))
        fail(QStringLiteral("Bank - NL Account No ") + account + QStringLiteral(" does not exist") +
                 onRowColumn(BankAccount),
             BankAccount);
    // m_recordFound reflects the bank lookup, not the nominal lookup above it.
    m_owner.m_recordFound = find(m_state.package.BankRec, "ACCOUNT_REF", account);
    if (!m_owner.m_recordFound) {
        fail(QStringLiteral("Bank Account No ") + account + QStringLiteral(" does not exist") +
                 onRowColumn(BankAccount),
             BankAccount);
        return;
    }
    // Without a customer on this line (not found, or not looked up) there is no
    // currency to compare with; its account has its own entry already, and an
    // earlier line's customer must not stand in for it.
    if (!m_owner.m_customerFound)
        return;
    // Reads the Currency of the records the two lookups left current, converts both to strings and
    // compares them exactly.
    const QString bankCurrency = basic::CStr(
        automation::toObject(Variant(m_state.package.BankRec))->value({QStringLiteral("Currency")}));
    const QString customerCurrency = basic::CStr(
        automation::toObject(Variant(m_state.package.SalesRec))->value({QStringLiteral("Currency")}));
    if (bankCurrency != customerCurrency)
        fail(QStringLiteral("Bank Account No ") + account +
                 QStringLiteral(" not same currency as customer ") + row() + QStringLiteral(" column") +
                 QString::number(column(BankAccount)) + QStringLiteral("."),
             BankAccount);
}

void FieldCheckRun::ValidateNetValueDiscount()
{
    runCharacterRules(NetValueDiscountRule);
}

void FieldCheckRun::ValidateNetValueDescription()
{
    failLength(NetValueDiscountDescription, 60,
               "Net value discount description  Invalid. cannot be longer than 60 characters");
}

void FieldCheckRun::ValidateTransactionNo()
{
    // An unmapped transaction number column is skipped entirely.
    if (!mapped(TransactionNo))
        return;
    const QString v = value(TransactionNo);
    const auto record = [&](const QString& text) {
        fail(text + v + dotRowColumn(TransactionNo), TransactionNo);
    };

    // Only the first 20 characters are scanned. For example, "1a.5" gives two entries: one for the
    // bad character, which also clears FileValid, and one for the single point.
    const CharacterScanResult scan = characterScan(v);
    if (scan.bad) {
        m_pass.FileValid = false;
        record(QStringLiteral("Transaction No must be numeric "));
    }
    if (scan.points > 0)
        record(QString::number(scan.points) +
               QStringLiteral(" decimal points found in transaction number, no must be an integer. "));
    if (scan.bad || scan.points > 0)
        return;
    // An empty text passes the scan with no bad characters and no points, so it has to be caught
    // here, before the conversion.
    if (v.isEmpty()) {
        record(QStringLiteral("Transaction no cannot be empty "));
        return;
    }
    const double n = basic::CDbl(Variant(v));
    // A value such as "000" converts to 0 and is rejected.
    if (n == 0) {
        record(QStringLiteral("Transaction no cannot be 0. "));
        return;
    }
    if (n > HighestTransactionNo) {
        record(QStringLiteral("Transaction no cannot be greater than 9999999. "));
        return;
    }
    // Numbers from 10000 up to 9999999 pass without a lookup.
    if (n >= FirstUnlookedNumber)
        return;
    // ImportToSop equal to 1 selects the order number field. Any other value selects the invoice
    // number field.
    const bool sop = m_pass.ImportToSop == 1;
    const ObjectRef document = automation::toObject(Variant(m_state.package.DocumentRec));
    const ObjectRef fields = automation::toObject(document->get(QStringLiteral("Fields")));
    const ObjectRef field = automation::toObject(fields->call(
        QStringLiteral("Item"), {sop ? QStringLiteral("order_number") : QStringLiteral("invoice_number")}));
    // The scan has already ruled out points and signs, so n is a whole number below 10000 and CInt
    // does not round it.
    field->put(QStringLiteral("Value"), Variant(basic::CInt(Variant(n))));
    // Find is called with false, and its result becomes m_recordFound. A match means the number is
    // already in use, so FileValid is cleared as well as the entry being recorded.
    m_owner.m_recordFound = basic::CBool(document->call(QStringLiteral("Find"), {Variant(false)}));
    if (m_owner.m_recordFound) {
        m_pass.FileValid = false;
        record(sop ? QStringLiteral("Transaction no already in Vorlen SOP. ")
                   : QStringLiteral("Transaction no already in Vorlen invoicing. "));
    }
}

} // namespace importer
