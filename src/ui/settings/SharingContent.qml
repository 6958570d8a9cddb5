import Quillmoss.Settings
import QtQuick

// "Help improve Quillmoss": whether update results are shared, and what they hold.
//   general   the GeneralSettingsPresenter
Toggle34 {
    id: sharing

    property GeneralSettingsPresenter general: null

    label: qsTranslate("Quillmoss", "Share anonymous update results")
    info: qsTranslate("Quillmoss", "Only the app’s ID, where its update came from and whether it passed the checks. Nothing about you or your Mac, and never your list of apps.")
    isOn: general !== null && general.model.shareUpdateResults
    onToggled: value => sharing.general.model.shareUpdateResults = value
}
