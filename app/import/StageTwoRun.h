#pragma once

#include "app/import/ImportState.h"
#include "app/import/Money.h"
#include "app/import/PackageNames.h"

#include "platform/automation/Object.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// One pass of stage two. Not part of the module's interface: PostImportFile is.
// The frame (documents, header, commit, failure handling) is in StageTwo.cpp, the
// item lines in StageTwoItems.cpp, carriage, totals and payment in StageTwoTotals.cpp.
namespace importer {

class ImportContext;
class MainWindowView;

// Values by field name (packageName's text, so its address): a few dozen at most,
// emptied per document or line and filled again, so kept in one block that is
// searched straight through rather than in a node per entry.
class NameValues
{
public:
    const basic::Variant* find(const QString* key) const
    {
        for (const auto& [k, v] : m_entries)
            if (k == key)
                return &v;
        return nullptr;
    }
    void set(const QString* key, const basic::Variant& v)
    {
        for (auto& [k, held] : m_entries)
            if (k == key) {
                held = v;
                return;
            }
        m_entries.emplace_back(key, v);
    }
    void erase(const QString* key)
    {
        for (auto& entry : m_entries)
            if (entry.first == key) {
                entry = std::move(m_entries.back());
                m_entries.pop_back();
                return;
            }
    }
    void clear() { m_entries.clear(); }

private:
    std::vector<std::pair<const QString*, basic::Variant>> m_entries;
};

// An amount too large to be posted, and the slot, row and value that made it:
// the pass ends with an entry naming the row, the column and the value.
struct AmountTooLarge
{
    int slot;
    double amount;
    int32_t row;
    QString given;
};

class StageTwoRun
{
public:
    StageTwoRun(ImportContext& context, const QString& callerForm, const QString& mode);
    void run();

private:
    // The frame.
    void openFile();
    void createPassObjects();
    // False when the file ended before a first data line.
    bool readFirstLine();
    void postDocuments();
    void startDocument();
    bool findCustomer();
    void skipDocument();
    void setHeaderFields();
    void setDocumentDate();
    void setExchangeRate();
    void setSettlementTerms();
    void testLockDown();
    // Reads the next line of the document; false when the document's lines ended.
    bool nextLineOfDocument();
    void commitDocument();
    void finishPass();
    void handleFailure(int32_t number);
    void refuseTooLarge(const AmountTooLarge& tooLarge);
    void recordEntry(const QString& message, int32_t column = 0, const QString& value = {});

    // Item lines.
    void buildItemLine();
    void setItemProduct(const QString& code);
    void priceItemLine(const QString& code, bool special);
    double documentPrice(double price);
    void applyCustomerPricing(const QString& code, double quantity);
    void applyFileDiscounts();
    double setItemTax();
    // The line's amount to the penny; one too large to be posted raises
    // AmountTooLarge naming the slot.
    Pennies lineAmount(double amount, int slot);
    // The same for an amount made from the value given on a row of the file.
    static Pennies amountOf(double amount, int slot, int32_t row, const QString& given);
    // The slot that names quantity times price: the larger of the two.
    int amountSlot(double quantity, double price) const;
    void noteDiscount(int slot);
    void noteCustomerRate(double rate);
    // A line whose discounts take its net below zero is refused (mode validate),
    // with the column and value of the file's discount slot given (0: none).
    void refuseNegativeNet(Pennies net, int32_t row, int discountSlot, const QStringList& discounts);
    void setServiceText(const ObjectRef& item);

    // Carriage, totals and payment.
    void setLineCarriage();
    void finishDocument();
    void applyCarriageOption();
    void applyInvoiceValueDiscount();
    Pennies postedTotal();
    void setPayment();
    void findBankForCurrency();
    double carriageTax(double net, int16_t taxCode);
    double taxRate(int16_t taxCode);

    // Slots of the current line: mapped when the layout names a column for them.
    bool mapped(int slot) const;
    QString value(int slot) const;
    bool isEmpty(int slot) const { return value(slot).isEmpty(); }
    // A whole-number slot that stage one accepted empty as 0 converts as 0 here too.
    basic::Variant numberText(int slot) const;
    bool settingIsOne(const char* key);
    // A version with the closed-ledger date: that date, and discounts less the customer's rate.
    bool v18OrLater() const;
    // Customer pricing is on ("CheckCustomerPricing" 1) and the package version
    // prices by customer (from V12 on, as the table of versions says); below
    // V12 a stored setting left from another company never applies.
    bool customerPricing();

    // The package objects.
    ObjectRef create(const char* name);
    basic::Variant header(const char* name);
    void setHeader(const char* name, const basic::Variant& v);
    basic::Variant member(const ObjectRef& object, MemberId& id, automation::Invoke kind,
                          automation::Args args = {});
    basic::Variant byName(const ObjectRef& object, automation::DispId id, automation::Invoke kind,
                          const QString& name, const basic::Variant& v = {});
    basic::Variant field(const ObjectRef& object, const QString& name);
    basic::Variant field(const ObjectRef& object, const char* name);
    void setField(const ObjectRef& object, const char* name, const basic::Variant& v);
    // The fields of the item line being built.
    basic::Variant itemField(const char* name);
    void setItemField(const char* name, const basic::Variant& v);
    void forgetHeader();
    basic::Variant customer(const char* name);
    // The product of the current line; a line whose product was not found, or not
    // looked up, reads an empty record rather than what an earlier line found.
    basic::Variant product(const char* name);

    ImportContext& m_context;
    ImportState& m_state;
    MainWindowView& m_window;
    QString m_callerForm;
    bool m_validate;
    bool m_import;
    bool m_v18OrLater;
    bool m_customerPricingVersion;
    MemberId m_headerId{"Header"};
    MemberId m_findId{"Find"};
    MemberId m_itemsId{"Items"};
    MemberId m_addId{"Add"};
    automation::Args m_nameArg;
    // Read once: the pass's settings, the document's customer, the line's product
    // (keyed by the literal naming the setting or field), the tax rates by code.
    std::unordered_map<const char*, bool> m_settings;
    std::unordered_map<const char*, basic::Variant> m_customerFields;
    std::unordered_map<const char*, basic::Variant> m_productFields;
    std::unordered_map<int16_t, double> m_taxRates;
    // What the package holds, as far as this pass wrote or read it, by field name
    // (packageName's text): the document's header, the current item line.
    NameValues m_headerRead;
    NameValues m_headerWritten;
    NameValues m_itemFields;

    // Set-up values of the pass.
    double m_carrNetDefault = 0;
    int16_t m_carrDeptDefault = 0;
    int16_t m_carrNomDefault = 4000;
    double m_discUnitPrice = 0;
    ObjectRef m_pricing;

    // The current document.
    QString m_accountRef;
    QString m_docTransType;
    QString m_docBankAccount;
    Pennies m_itemsNetTotal;
    Pennies m_itemsTaxTotal;
    Pennies m_paymentTotal;
    // The totals posted, carriage included.
    Pennies m_documentNet;
    Pennies m_documentTax;
    Pennies m_netValueDiscount;
    QString m_netValueDiscountText;
    // Where the discount was read: the document's total it leaves is refused by it.
    int32_t m_netValueDiscountRow = 0;
    QString m_netValueDiscountGiven;
    double m_exchangeRate = 0;
    int32_t m_itemNo = 0;
    ObjectRef m_items; // the document's item lines, taken with its first line
    std::vector<ObjectRef> m_itemLines;
    std::vector<int32_t> m_itemRows; // the row of each item line
    bool m_customerFound = false;
    bool m_productFound = false;
    double m_linePrice = 0;
    // The discounts of the line, named for the user, and the last file column among them.
    QStringList m_lineDiscounts;
    int m_lineDiscountSlot = 0;

    // The pass.
    bool m_atEnd = false;
    bool m_everyDocumentCommitted = true;
};

} // namespace importer
