// The dialog as the template describes it: controls, texts, font, geometry.

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <string>

#include "DialogProbe.h"
#include "QtTestApplication.h"
#include "app/UiText.h"
#include "platform/ui/qt/DialogUnits.h"

namespace {

using platform::ui::qt::BaseUnitsOf;
using platform::ui::qt::RectInPixels;
using platform::ui::qt::SizeInPixels;

// Compares the dialog that Qt shows with the template it is built from: the kind, text, place and
// visibility of its controls, its font and its window frame. Expected pixels are worked out from
// the shown dialog's own font, so the tests do not depend on one machine's font. The last tests
// measure whether the Chinese and English texts fit their controls. Most checks run inside
// CheckShownDialog, because widget visibility means something only once the dialog shows.
bool IsExpectedWidgetKind(const QWidget& widget, platform::ui::ControlKind kind)
{
    switch (kind) {
    case platform::ui::ControlKind::ProgressBar:
        return qobject_cast<const QProgressBar*>(&widget) != nullptr;
    case platform::ui::ControlKind::PushButton:
        return qobject_cast<const QPushButton*>(&widget) != nullptr;
    case platform::ui::ControlKind::StaticText:
        return qobject_cast<const QLabel*>(&widget) != nullptr;
    }
    return false;
}

} // namespace

class QtDialogLayoutTest : public QtTestApplication {};

TEST_F(QtDialogLayoutTest, HandlersSeeTheTemplatesTextsAndVisibility)
{
    ScriptedHandlers handlers;
    handlers.onInitDialog = [](platform::ui::DialogWindow& window) {
        // Walking the template instead of a fixed list of ids means that a control added to it is
        // checked here as well.
        for (const platform::ui::ControlTemplate& control : res::UpdateDialogTemplate().controls) {
            EXPECT_EQ(window.Item(control.id).GetText(), control.text) << control.id;
            // Asked inside the init handler, without waiting for AfterShown: handlers must already
            // see each control's own state from the template.
            EXPECT_EQ(window.Item(control.id).IsWindowVisible(), control.visible) << control.id;
            EXPECT_TRUE(window.Item(control.id).IsWindowEnabled()) << control.id;
        }
        EXPECT_EQ(window.ProgressItem(res::IDC_PROGRESS).GetPos(), 0);
        // Nothing else in this test closes the dialog, and RunUpdateDialog returns only after it
        // has closed.
        AfterShown(CloseUpdateDialog);
    };
    RunUpdateDialog(handlers);
}

TEST_F(QtDialogLayoutTest, ControlsHaveTheTemplatesKindsAndGeometryInDialogUnits)
{
    CheckShownDialog([](QDialog& dialog) {
        const platform::ui::DialogTemplate& dialogTemplate = res::UpdateDialogTemplate();
        // The units are measured from the font the dialog really has, by the same function that
        // DialogUnitsTest checks. With units of 6 by 12, for example, a template width of 259 is
        // 389 pixels.
        const auto units = BaseUnitsOf(dialog.font());
        EXPECT_EQ(dialog.size(), SizeInPixels(units, dialogTemplate.width, dialogTemplate.height));
        for (const platform::ui::ControlTemplate& control : dialogTemplate.controls) {
            QWidget* widget = ControlWidget(dialog, control.id);
            // Guards the dereference below. It leaves only this function, so the controls after a
            // missing one go unchecked.
            ASSERT_NE(widget, nullptr) << control.id;
            EXPECT_TRUE(IsExpectedWidgetKind(*widget, control.kind)) << control.id;
            // The geometry is relative to the parent, as the template's coordinates are, so the
            // dialog's place on the screen does not matter.
            EXPECT_EQ(widget->geometry(), RectInPixels(units, control.x, control.y, control.width, control.height))
                << control.id;
            EXPECT_EQ(widget->isVisible(), control.visible) << control.id;
        }
    });
}

TEST_F(QtDialogLayoutTest, DialogUnitsComeFromANinePointFont)
{
    CheckShownDialog([](QDialog& dialog) {
        const auto units = BaseUnitsOf(dialog.font());
        EXPECT_EQ(dialog.font().pointSize(), res::UpdateDialogTemplate().fontPoints);
        // A 9 pt face: a classic small dialog, neither cramped nor huge.
        EXPECT_GE(units.x, 5);
        EXPECT_LE(units.x, 9);
        EXPECT_GE(units.y, 11);
        EXPECT_LE(units.y, 18);
    });
}

TEST_F(QtDialogLayoutTest, FontCoversChinese)
{
    CheckShownDialog([](QDialog& dialog) {
        // QFontInfo names the family that is really in use, while QFont would give the requested
        // name even if another font had been put in its place.
        const QString family = QFontInfo(dialog.font()).family();
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
            << family.toStdString();
    });
}

TEST_F(QtDialogLayoutTest, WindowHasACloseBoxAndNoMinimizeOrMaximizeBox)
{
    CheckShownDialog([](QDialog& dialog) {
        const Qt::WindowFlags flags = dialog.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
        // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_FALSE(dialog.windowIcon().isNull());
        EXPECT_TRUE(dialog.isModal());
    });
}

TEST_F(QtDialogLayoutTest, StaticTextsWrapKeepTheirAlignmentAndShowLineBreaks)
{
    CheckShownDialog([](QDialog& dialog) {
        auto* hint = Control<QLabel>(dialog, res::IDC_HINT);
        auto* result = Control<QLabel>(dialog, res::IDC_RESULT_LABEL);
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(hint->wordWrap());
        EXPECT_TRUE(hint->alignment().testFlag(Qt::AlignLeft));
        EXPECT_TRUE(result->alignment().testFlag(Qt::AlignHCenter));
        // With plain text, characters such as < and & show as they are; automatic detection could
        // take a text for rich text.
        EXPECT_EQ(hint->textFormat(), Qt::PlainText);
        EXPECT_FALSE(hint->text().contains(QLatin1Char('\r')));
        // The template's hint has four line breaks, so five lines. The number has to change
        // together with that text.
        EXPECT_EQ(hint->text().count(QLatin1Char('\n')), 4);
    });
}

TEST_F(QtDialogLayoutTest, ProgressBarShowsNoTextAndStartsEmpty)
{
    CheckShownDialog([](QDialog& dialog) {
        auto* bar = Control<QProgressBar>(dialog, res::IDC_PROGRESS);
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isTextVisible());
        // A QProgressBar that was never given a value reports -1, one below its default minimum,
        // so this also shows that the position was set.
        EXPECT_EQ(bar->value(), bar->minimum());
    });
}

TEST_F(QtDialogLayoutTest, ChineseTextsFitTheirControls)
{
    CheckShownDialog([](QDialog& dialog) {
        for (const int id : {res::IDC_HINT, res::IDC_RESULT_LABEL}) {
            auto* label = Control<QLabel>(dialog, id);
            ASSERT_NE(label, nullptr);
            // heightForWidth gives the height the text needs once it is wrapped at the label's
            // width. A larger result would mean that the last lines are cut off.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << id;
        }
        auto* button = Control<QPushButton>(dialog, res::IDC_USB_UPDATE);
        ASSERT_NE(button, nullptr);
        // Strictly less, because a caption as wide as the button would leave no room for its
        // frame.
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width());
        EXPECT_LE(button->fontMetrics().height(), button->height());
    });
}

TEST_F(QtDialogLayoutTest, EnglishInstructionsFitTheHint)
{
    CheckShownDialog(
        [](QDialog& dialog) {
            auto* hint = Control<QLabel>(dialog, res::IDC_HINT);
            ASSERT_NE(hint, nullptr);
            // This check alone would accept a wrapped line as long as the label is tall enough,
            // hence the width check on each line below.
            EXPECT_LE(hint->heightForWidth(hint->width()), hint->height());
            // Each line of the instructions stays one line: none is wrapped.
            for (const QString& line : hint->text().split(QLatin1Char('\n')))
                EXPECT_LE(hint->fontMetrics().horizontalAdvance(line), hint->width()) << line.toStdString();
        },
        [](platform::ui::DialogWindow& window) {
            // Replaces the template's Chinese hint, so the checks above measure the English text
            // in the same label.
            window.Item(res::IDC_HINT).SetText(std::string(ENGLISH_INSTRUCTIONS));
        });
}
