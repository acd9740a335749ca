// The item lines of stage two: one item of the posting object per import line.
#include "app/import/StageTwoRun.h"

#include "app/import/ErrorEntries.h"
#include "app/import/ImportContext.h"
#include "app/import/LayoutSlots.h"
#include "app/import/MainWindowView.h"
#include "app/import/Rounding.h"
#include "app/import/SettingsFormView.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"

#include <cmath>

namespace importer {

using basic::Variant;

namespace {

bool isSpecialCode(const QString& code)
{
    return code == QLatin1String("S3") || code == QLatin1String("S2") || code == QLatin1String("S1") ||
           code == QLatin1String("M");
}

double num(const Variant& v)
{
    return basic::CDbl(v);
}

double num(const QString& text)
{
    return basic::CDbl(Variant(text));
}

} // namespace

// Builds one item of the posting's item list for the current import line, in a fixed order.
// Product lookup comes first. Pricing and discounts come next and set Net_Amount. Tax is computed
// on that net. Last, the rounded net and tax are added to the document's running totals. Each
// added item and its import row are appended side by side to m_itemLines and m_itemRows.
void StageTwoRun::buildItemLine()
{
    // The items collection is read from the current posting only when none is held yet; later
    // lines reuse it.
    if (!m_items)
        m_items = automation::toObject(
            member(m_state.package.CurrentPost, m_itemsId, automation::Invoke::PropertyGet));
    const ObjectRef item = automation::toObject(member(m_items, m_addId, automation::Invoke::Method));
    m_itemLines.push_back(item);
    m_itemRows.push_back(m_state.line.Row);
    m_itemFields.clear();

    // The untrimmed text is written to the stock fields, while the trimmed code decides special
    // handling, so " S3 " counts as S3 but keeps its spaces.
    const QString stockCode = value(slot::ProductCode);
    const QString code = basic::Trim(stockCode);
    const bool special = isSpecialCode(code);
    const bool message = code == QLatin1String("M");

    const auto& stock = m_state.package.StockRec;
    setField(stock, "STOCK_CODE", stockCode);
    m_productFound = false;
    m_productFields.clear();
    if (!special) {
        // Only a Boolean true from the find call counts as found; any other result type leaves
        // m_productFound false, as do the special codes, which are never looked up.
        const Variant found = member(stock, m_findId, automation::Invoke::Method, {false});
        m_productFound = found.type() == basic::VarType::Boolean && found.boolValue();
    }
    // S3 marks a service line (flag 2), which later gets detail text in setServiceText; S1 and S2
    // set flag 0; other codes leave the flag untouched.
    if (code == QLatin1String("S3"))
        setItemField("Service_Flag", uint8_t(2));
    else if (code == QLatin1String("S1") || code == QLatin1String("S2"))
        setItemField("Service_Flag", uint8_t(0));
    setItemField("Stock_Code", stockCode);

    setItemProduct(code);
    if (!message)
        priceItemLine(code, special);

    const double rate = setItemTax();
    // The file's department column wins when mapped; otherwise the customer's default department
    // is used.
    setItemField("Dept_Number", mapped(slot::ItemDepartment) ? basic::CInt(numberText(slot::ItemDepartment))
                                                             : basic::CInt(customer("Dept_number")));
    if (mapped(slot::Comment1))
        setItemField("Comment_1", value(slot::Comment1));
    if (mapped(slot::Comment2))
        setItemField("Comment_2", value(slot::Comment2));
    // Quantity times the final line price, before any discount: quantity 3 at 2.50 gives 7.50.
    // Message lines have no price and skip it.
    if (!message)
        setItemField("Full_Net_Amount", num(value(slot::Quantity)) * m_linePrice);
    setItemField("Tax_Rate", rate);
    // The line's amounts are whole pennies: so are their sums.
    m_itemsNetTotal += Pennies::nearest(num(itemField("NET_AMOUNT")));
    m_itemsTaxTotal += Pennies::nearest(num(itemField("TAX_AMOUNT")));
    // A payment value counts only when its column is mapped and numeric; lineAmount rounds it to
    // pennies and raises AmountTooLarge on overflow.
    if (mapped(slot::PaymentValue) && basic::IsNumeric(Variant(value(slot::PaymentValue))))
        m_paymentTotal += lineAmount(num(value(slot::PaymentValue)), slot::PaymentValue);
    setServiceText(item);
}

// With a product record, unit of sale, nominal code and description come from the product, each
// overridable from the file. Without one, they come from the file or the customer's defaults.
void StageTwoRun::setItemProduct(const QString& code)
{
    if (m_productFound) {
        setItemField("Unit_Of_Sale", product("UNIT_OF_SALE"));
        m_state.pass.CurrentStep = QStringLiteral("43 A");
        // Here an empty nominal column falls back to the product's code; on the not-found path
        // below, a mapped column is used even when empty.
        setItemField("Nominal_Code", mapped(slot::ItemNominalCode) && !isEmpty(slot::ItemNominalCode)
                                         ? Variant(value(slot::ItemNominalCode))
                                         : product("NOMINAL_CODE"));
        setItemField("Description", product("DESCRIPTION"));
        // The price follows in priceItemLine, which every line with a product runs.
        if (mapped(slot::ProductDescription) && m_state.settings.OverrideDescriptionBox != 0 &&
            !isEmpty(slot::ProductDescription))
            setItemField("Description", value(slot::ProductDescription));
        return;
    }
    setItemField("Nominal_Code", mapped(slot::ItemNominalCode) ? Variant(value(slot::ItemNominalCode))
                                                               : customer("Def_nom_Code"));
    if (mapped(slot::ProductDescription)) {
        // Lines without a product record also carry the file description as their TEXT.
        setItemField("Description", value(slot::ProductDescription));
        setItemField("TEXT", value(slot::ProductDescription));
    }
    if (code == QLatin1String("S3"))
        setItemField("Service_Flag", uint8_t(2));
}

// Quantity, price, customer pricing and the file's discounts: not for message lines.
void StageTwoRun::priceItemLine(const QString& code, bool special)
{
    const double quantity = num(value(slot::Quantity));
    setItemField("Qty_Order", quantity);
    // The unit price comes from the file when mapped, else the product's sales price, and is
    // converted by documentPrice either way.
    m_linePrice =
        documentPrice(mapped(slot::UnitPrice) ? num(value(slot::UnitPrice)) : num(product("SALES_PRICE")));
    setItemField("Unit_Price", m_linePrice);
    // Rounding the net to pennies; if it overflows, the error names the larger of the quantity and
    // price columns, as chosen by amountSlot.
    setItemField("Net_Amount",
                 lineAmount(quantity * m_linePrice, amountSlot(quantity, m_linePrice)).amount());
    if (mapped(slot::LineInformation))
        setItemField("Job_Reference", value(slot::LineInformation));

    // The discount notes and last discount column are per line, so they are reset before any
    // discount is applied.
    m_lineDiscounts.clear();
    m_lineDiscountSlot = 0;
    if (customerPricing() && !special)
        applyCustomerPricing(code, quantity);

    // This reads the item's Unit_Price, which customer pricing may have replaced, so a zero
    // customer price also triggers the fallback.
    if (m_state.settings.TakePriceIfZeroBox != 0 && num(itemField("Unit_Price")) == 0) {
        // The line takes the product's price, in the document's currency like any
        // other price of it, and its amounts follow that price.
        m_linePrice = documentPrice(num(product("SALES_PRICE")));
        setItemField("Unit_Price", m_linePrice);
        setItemField("Net_Amount", lineAmount(quantity * m_linePrice, slot::Quantity).amount());
    }
    applyFileDiscounts();
    // The final net, after customer and file discounts, is checked against zero with the discounts
    // noted along the way.
    refuseNegativeNet(Pennies::nearest(num(itemField("Net_Amount"))), m_state.line.Row, m_lineDiscountSlot,
                      m_lineDiscounts);
}

Pennies StageTwoRun::lineAmount(double amount, int s)
{
    return amountOf(amount, s, m_state.line.Row, value(s));
}

// Only an overflow from rounding becomes AmountTooLarge, carrying the column, amount, row and the
// column's text; any other runtime error propagates unchanged.
Pennies StageTwoRun::amountOf(double amount, int s, int32_t row, const QString& given)
{
    try {
        return roundToPennies(amount);
    } catch (const basic::RuntimeError& e) {
        if (e.number() != basic::err::Overflow)
            throw;
        throw AmountTooLarge{s, amount, row, given};
    }
}

// Blames the unit price column when it is mapped and its magnitude exceeds the quantity's:
// quantity 2 at price 1e20 gives UnitPrice.
int StageTwoRun::amountSlot(double quantity, double price) const
{
    return mapped(slot::UnitPrice) && std::abs(price) > std::abs(quantity) ? slot::UnitPrice : slot::Quantity;
}

void StageTwoRun::noteDiscount(int s)
{
    // The last noted column is the one a negative-net error points at.
    m_lineDiscounts << QStringLiteral("the ") + slotTitle(s) + QLatin1Char(' ') + value(s);
    m_lineDiscountSlot = s;
}

void StageTwoRun::noteCustomerRate(double rate)
{
    // A zero rate adds nothing worth naming. Duplicates are skipped because customer pricing and
    // the rate columns may each note the same rate.
    if (rate == 0)
        return;
    const QString text = QStringLiteral("the customer's discount rate ") + basic::formatDouble(rate);
    if (!m_lineDiscounts.contains(text))
        m_lineDiscounts << text;
}

void StageTwoRun::refuseNegativeNet(Pennies net, int32_t row, int discountSlot, const QStringList& discounts)
{
    // Checked only in validate mode; a zero net passes. With no discount column noted, the error
    // carries column 0 and no value.
    if (!m_validate || net >= Pennies())
        return;
    QString message =
        QStringLiteral("Discounts take the line's net below zero, to ") + basic::formatDouble(net.amount());
    if (!discounts.isEmpty())
        message += QStringLiteral(": ") + discounts.join(QStringLiteral(", "));
    message += QStringLiteral(". Row ") + QString::number(row) + QLatin1Char('.');
    const int column = discountSlot != 0 ? m_state.layout.ColPos[size_t(discountSlot)] : 0;
    recordError(m_context, message, row, column, discountSlot != 0 ? value(discountSlot) : QString());
}

// With "checkfcprice", prices are in the base currency and converted at the
// document's exchange rate.
double StageTwoRun::documentPrice(double price)
{
    // Example: a price of 10 with a foreign_rate of 1.2 becomes 12.
    if (settingIsOne("checkfcprice"))
        return price * num(header("foreign_rate"));
    return price;
}

void StageTwoRun::applyCustomerPricing(const QString& code, double quantity)
{
    // The Pricing object is created on first use and kept for later lines.
    if (!m_pricing)
        m_pricing = create("Pricing");
    const double price =
        num(m_pricing->call(QStringLiteral("CustomerUnitPrice"), {customer("ACCOUNT_REF"), code}));
    setItemField("Unit_Price", price);
    const Pennies gross = lineAmount(quantity * price, slot::Quantity);
    const double customerRate = num(customer("DISCOUNT_RATE"));
    // Stored on the header so the rate and unit-price discount columns can read it back.
    setHeader("CUST_DISC_RATE", customerRate);
    const double itemRate = num(itemField("Discount_rate"));
    double discount = 0;
    // On gross: item rate 5 plus customer rate 10 on 200 gives 30. On unit price: 9.99 less 15% is
    // 8.4915, rounded to 8.49, so 1.50 per unit, or 4.50 for quantity 3.
    if (m_discUnitPrice == 0) {
        discount = (itemRate + customerRate) * gross.amount() / 100;
    } else {
        const double discounted = RoundToTwoPlaces(price - (customerRate + itemRate) * price / 100);
        discount = quantity * (price - discounted);
    }
    const Pennies rounded = lineAmount(discount, slot::Quantity);
    setItemField("Discount_amount", rounded.amount());
    setItemField("Net_Amount", (gross - rounded).amount());
    noteCustomerRate(customerRate);
}

// The Discount Amount, Discount Rate and Unit Discount Price columns, in that order.
// The amount and the discounted price are money of the line, in the currency of
// its unit price: with "checkfcprice" they are converted as that price is. Each
// discount is taken to the penny before it comes off the line's net.
void StageTwoRun::applyFileDiscounts()
{
    const auto itemNumber = [&](const char* name) { return num(itemField(name)); };
    const auto itemPennies = [&](const char* name) { return Pennies::nearest(itemNumber(name)); };
    const double customerRate = num(customer("DISCOUNT_RATE"));
    const bool lessCustomerRate = v18OrLater();

    // Only a positive amount is applied. Example: net 90 with discount 10 gives gross 100; an
    // amount of 5 makes the discount 15, the net 85 and Add_disc_rate 5.
    if (mapped(slot::DiscountAmount) && !isEmpty(slot::DiscountAmount)) {
        const double amount = documentPrice(num(value(slot::DiscountAmount)));
        if (amount > 0) {
            const Pennies net = itemPennies("Net_Amount");
            const Pennies discount = itemPennies("Discount_amount");
            const Pennies gross = net + discount;
            const Pennies given = lineAmount(amount, slot::DiscountAmount);
            setItemField("Discount_amount", (discount + given).amount());
            const double rate = RoundToTwoPlaces(gross > Pennies() ? amount / gross.amount() * 100 : 0);
            // From v18 on, Add_disc_rate excludes the customer's own rate.
            setItemField("Add_disc_rate", lessCustomerRate ? rate - customerRate : rate);
            setItemField("Net_Amount", (net - given).amount());
            noteDiscount(slot::DiscountAmount);
        }
    }

    m_state.pass.CurrentStep = QStringLiteral("25 A");
    // The gross is rebuilt from net plus discount. Discount_amount is then replaced, not added to,
    // so a discount amount column already applied is absorbed into the rate-based total.
    if (mapped(slot::DiscountRate) && !isEmpty(slot::DiscountRate)) {
        const Pennies gross = itemPennies("Net_Amount") + itemPennies("Discount_amount");
        const Variant given(value(slot::DiscountRate));
        if (basic::IsNumeric(given) && basic::CDbl(given) > 0) {
            const double rate = basic::CDbl(given);
            setItemField("Add_disc_rate", rate);
            const double headerRate = num(header("CUST_DISC_RATE"));
            const double rates = itemNumber("Discount_rate") + rate + headerRate;
            double discount = 0;
            // Example: gross 100 with item rate 0, file rate 10 and header rate 5 gives a discount
            // of 15 and a net of 85.
            if (m_discUnitPrice == 0) {
                discount = rates * gross.amount() / 100;
            } else {
                const double price = itemNumber("Unit_Price");
                const double discounted = RoundToTwoPlaces(price - rates * price / 100);
                discount = (price - discounted) * itemNumber("Qty_Order");
            }
            const Pennies rounded = lineAmount(discount, slot::DiscountRate);
            setItemField("Discount_amount", rounded.amount());
            setItemField("Net_Amount", (gross - rounded).amount());
            setItemField("Add_disc_rate", lessCustomerRate ? rate - customerRate : rate);
            noteCustomerRate(headerRate);
            noteDiscount(slot::DiscountRate);
        }
    }

    // The rate is derived from the two prices: 20 discounted to 18 gives 10. It is skipped when
    // the price is zero (no division) or unchanged.
    if (mapped(slot::UnitDiscountPrice) && !isEmpty(slot::UnitDiscountPrice)) {
        const double price = itemNumber("Unit_Price");
        const double discounted = documentPrice(num(value(slot::UnitDiscountPrice)));
        if (price != 0 && discounted != price) {
            double rate = (price - discounted) / price * 100;
            setItemField("Add_disc_rate", rate);
            const Pennies gross = itemPennies("Net_Amount") + itemPennies("Discount_amount");
            const double headerRate = num(header("CUST_DISC_RATE"));
            // Unlike the rate column, this discount is always taken on the gross, whatever
            // m_discUnitPrice holds.
            const Pennies discount =
                lineAmount((itemNumber("Discount_rate") + rate + headerRate) * gross.amount() / 100,
                           slot::UnitDiscountPrice);
            setItemField("Discount_amount", discount.amount());
            setItemField("Net_Amount", (gross - discount).amount());
            if (lessCustomerRate) {
                rate -= customerRate;
                setItemField("Add_disc_rate", rate);
            }
            noteCustomerRate(headerRate);
            noteDiscount(slot::UnitDiscountPrice);
        }
    }
}

// Sets the tax code and amount; returns the rate used.
double StageTwoRun::setItemTax()
{
    // A line without a product record (not found, or a special code) takes the
    // customer's default code: it is built from the file and the customer alone.
    int16_t taxCode = basic::CBool(customer("OVERRIDE_PRODUCT_TAX")) || !m_productFound
                          ? basic::CInt(customer("DEF_TAX_CODE"))
                          : basic::CInt(product("TAX_CODE"));
    const QString lineCode = value(slot::LineTaxCode);
    // A line tax code overrides only when it reads as a number from 0 up to, but not including,
    // 100; anything else keeps the customer or product code.
    if (!lineCode.isEmpty()) {
        const double given = num(lineCode);
        if (given >= 0 && given < 100)
            taxCode = basic::CInt(Variant(lineCode));
    }
    m_state.pass.CurrentStep = QStringLiteral("AFTER 46");
    const QString stockCode = basic::CStr(itemField("Stock_Code"));
    // S2 and S1 force codes 0 and 1, even over a code given in the file.
    if (stockCode == QLatin1String("S2"))
        taxCode = 0;
    else if (stockCode == QLatin1String("S1"))
        taxCode = 1;
    setItemField("Tax_Code", taxCode);
    // The rate is always the rate of the code the line is posted with.
    const double rate = taxRate(taxCode);
    const double net = num(itemField("Net_Amount"));
    // Tax is charged on the net less settlement discount: net 100 with 2.5% settlement at 20%
    // gives 97.50 times 0.20, which is 19.50.
    setItemField("Tax_Amount",
                 RoundToTwoPlaces(rate * (net - net * num(header("Settlement_Disc_Rate")) / 100) / 100));
    return rate;
}

void StageTwoRun::setServiceText(const ObjectRef& item)
{
    // Only service lines (flag 2) carry detail text.
    if (basic::CByte(itemField("Service_flag")) != 2)
        return;
    QString text;
    if (mapped(slot::DetailsLine1))
        text = value(slot::DetailsLine1);
    for (int s = slot::DetailsLine1 + 1; s <= slot::DetailsLine5; ++s) {
        if (mapped(s))
            text += QStringLiteral("\r\n") + value(s);
    }
    item->put(QStringLiteral("Text"), text);
    // TEXT takes the product description when a product was found, else the setup record's default
    // service text.
    setItemField("TEXT", m_productFound ? product("DESCRIPTION")
                                        : field(m_state.package.SetupDataRec, "INVOICE_DEF_SRVTEXT"));
}

// The control record is read once per pass: so is each code's rate.
double StageTwoRun::taxRate(int16_t taxCode)
{
    auto it = m_taxRates.find(taxCode);
    if (it == m_taxRates.end()) {
        // The field name is built from the code: code 1 reads T1_RATE.
        const QString name = QStringLiteral("T") + QString::number(taxCode) + QStringLiteral("_RATE");
        it = m_taxRates.emplace(taxCode, num(field(m_state.package.ControlDataRec, name))).first;
    }
    return it->second;
}

} // namespace importer
