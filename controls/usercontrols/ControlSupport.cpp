/*
 * Helpers the controls share: argument and option-number checks that raise Basic runtime errors, a
 * font object tied to a label's lifetime, and raising an event without arguments.
 */
#include "controls/usercontrols/ControlSupport.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/Font.h"

namespace usercontrols {

using basic::Variant;

void checkOptionNumber(int32_t number, int32_t count)
{
    if (number < 1 || number > count)
        throw basic::RuntimeError(basic::err::SubscriptOutOfRange,
                                  basic::errorDescription(basic::err::SubscriptOutOfRange));
}

int32_t optionCount(int32_t options, int32_t held)
{
    if (options > held)
        throw basic::RuntimeError(
            basic::err::SubscriptOutOfRange,
            QStringLiteral("Options must lie between 0 and %1: the control holds %1 options").arg(held));
    // An options value equal to held passes. A value of -3 becomes 1, while 0 stays 0.
    return options < 0 ? 1 : options;
}

Variant& argument(automation::Args& args, size_t index)
{
    // An index past the end and an argument marked missing raise the same error.
    if (index >= args.size() || args[index].isMissing())
        throw basic::RuntimeError(basic::err::WrongNumberOfArguments,
                                  basic::errorDescription(basic::err::WrongNumberOfArguments));
    return args[index];
}

Variant labelFontObject(controlframework::Control& control, const controlframework::Label& label,
                        std::function<void(const controlframework::FontInfo&)> apply)
{
    using controlframework::FontInfo;
    // Only a weak reference is kept, so the font object does not keep the control alive.
    const std::weak_ptr<automation::Object> owner = control.weak_from_this();
    auto read = [owner, &label]() -> std::optional<FontInfo> {
        // read captures label by reference, so the expired check must come before touching it.
        // After release, read yields nullopt.
        if (owner.expired())
            return std::nullopt;
        return label.font();
    };
    auto write = [owner, apply = std::move(apply)](const FontInfo& font) {
        // Changes made after release are dropped, and the lock keeps the control alive while apply
        // runs.
        if (const auto alive = owner.lock())
            apply(font);
    };
    return Variant(automation::ObjectRef(
        std::make_shared<controlframework::FontObject>(std::move(read), std::move(write))));
}

controlframework::FontInfo assignedFont(const Variant& value)
{
    const auto font = controlframework::fontOf(value);
    if (!font)
        throw basic::RuntimeError(basic::err::TypeMismatch,
                                  basic::errorDescription(basic::err::TypeMismatch));
    return *font;
}

bool fireEvent(controlframework::Control& control, automation::DispId id, const QString& name)
{
    automation::Args none;
    return control.raiseEvent(id, name, none);
}

} // namespace usercontrols
