/*
 * Shows Qt's own colour dialog modally inside a ModalScope and returns the chosen colour only when
 * the user accepts. When custom is given, its sixteen colours are loaded into the dialog's shared
 * custom slots before the dialog opens and read back after it closes.
 */
#include "viewer/dialogs/QtColorDialogService.h"

#include "platform/ModalScope.h"
#include "viewer/dialogs/ColorRef.h"

#include <QColorDialog>
#include <QPointer>

std::optional<COLORREF> QtColorDialogService::Choose(COLORREF initial, QWidget* owner,
                                                     const ColorDialogPlacement& placement, CustomColours* custom)
{
    const tessara::ModalScope modal;
    if (custom) {
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, ColorRef::ToQColor((*custom)[static_cast<std::size_t>(i)]));
    }
    // A QPointer is used so that, if the dialog is deleted while exec() runs, the check after
    // exec() sees null instead of a dangling pointer, and the later delete acts on null, which
    // does nothing.
    QPointer<QColorDialog> dialog = new QColorDialog(ColorRef::ToQColor(initial), owner);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    // Leaving a platform dialog behind builds Qt's own widgets afresh, which then
    // show their default colour: the dialog opens on the caller's colour only
    // when it is given again.
    dialog->setCurrentColor(ColorRef::ToQColor(initial));
    if (!placement.caption.empty())
        dialog->setWindowTitle(QString::fromStdString(placement.caption));
    if (placement.atCursor) {
        dialog->adjustSize();
        dialog->move(ColorDialogPlacement::AtCursor(dialog->size(), placement.ownerRect, placement.cursor));
    }
    const int code = dialog->exec();
    std::optional<COLORREF> chosen;
    if (dialog && code == QDialog::Accepted)
        chosen = ColorRef::FromQColor(dialog->selectedColor());
    delete dialog.data();
    // The slots are copied back whether the dialog was accepted or cancelled, so custom colours
    // the user edited are kept either way.
    if (custom) {
        for (int i = 0; i < 16; ++i)
            (*custom)[static_cast<std::size_t>(i)] = ColorRef::FromQColor(QColorDialog::customColor(i));
    }
    return chosen;
}
