#include "platform/forms/WidgetMessageService.h"

#include "platform/forms/Placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <utility>
#include <vector>

namespace forms {

namespace {

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case AnswerOK:
        return QMessageBox::Ok;
    case AnswerCancel:
        return QMessageBox::Cancel;
    case AnswerAbort:
        return QMessageBox::Abort;
    case AnswerRetry:
        return QMessageBox::Retry;
    case AnswerIgnore:
        return QMessageBox::Ignore;
    case AnswerYes:
        return QMessageBox::Yes;
    case AnswerNo:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(int32_t style)
{
    switch (style & IconMask) {
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The answer Escape or the window's close button gives: Cancel where the box has
// one, otherwise the answer that goes on least (No, Abort), OK for a lone OK.
Answer escapeAnswer(const std::vector<Answer>& answers)
{
    for (Answer candidate : {AnswerCancel, AnswerNo, AnswerAbort}) {
        for (Answer answer : answers) {
            if (answer == candidate)
                return answer;
        }
    }
    return answers.front();
}

// Room a window frame takes beside its title: icon, buttons and margins.
constexpr int TitleBarRoom = 150;

QRect freeArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// How wide a window must be for a window manager to show its title whole: title
// bars draw it bold, beside the window's icon and buttons. Never wider than the
// screen's free area.
int titleWidth(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + TitleBarRoom;
    return std::min(width, freeArea(window).width());
}

// A message box sizes itself to its text and buttons when shown: a row as wide as
// the title keeps it from being narrower than that.
void widenToTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = std::max(0, titleWidth(box) - margins.left() - margins.right());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

QString boxTitle(const QString& title)
{
    return title.isEmpty() ? QString::fromLatin1(ProgramTitle) : title;
}

// A prompt's lines as the label shows them: CR LF, LF and a lone CR each end a line.
QString promptLines(QString prompt)
{
    prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prompt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return prompt;
}

// Wide enough for the title beside the frame's buttons, never larger than the
// screen's free area; a long line of the prompt wraps.
void fitInputBox(QInputDialog& dialog)
{
    const QRect available = freeArea(dialog);
    if (auto* label = dialog.findChild<QLabel*>())
        label->setWordWrap(true);
    const int width = std::min(available.width(), std::max(dialog.sizeHint().width(), titleWidth(dialog)));
    dialog.setMinimumWidth(width);
    dialog.setMaximumSize(available.size());
    dialog.resize(width, std::min(dialog.sizeHint().height(), available.height()));
}

} // namespace

Answer WidgetMessageService::messageBox(const QString& text, int32_t style, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(boxTitle(title));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(boxIcon(style));

    const std::vector<Answer> answers = buttonAnswers(style);
    std::vector<std::pair<QAbstractButton*, Answer>> buttons;
    for (Answer answer : answers)
        buttons.emplace_back(box.addButton(standardButton(answer)), answer);

    const Answer byDefault = defaultAnswer(style);
    const Answer byEscape = escapeAnswer(answers);
    for (const auto& [button, answer] : buttons) {
        if (answer == byDefault)
            box.setDefaultButton(static_cast<QPushButton*>(button));
        if (answer == byEscape)
            box.setEscapeButton(button);
    }

    widenToTitle(box);
    placeWhenShown(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : buttons) {
        if (button == clicked)
            return answer;
    }
    return byEscape;
}

std::optional<QString> WidgetMessageService::inputBox(const QString& prompt, const QString& title,
                                                      const QString& defaultText, InputEcho echo)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(boxTitle(title));
    dialog.setLabelText(promptLines(prompt));
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(echo == InputEcho::Password ? QLineEdit::Password : QLineEdit::Normal);
    fitInputBox(dialog);
    placeWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace forms
