import QtQuick
import Corvanel

// The language menu: the 17 languages by their own names, the current one checked.
IconButton {
    id: button
    objectName: "languageButton"
    visible: Lang.installed
    iconName: "translate"
    tip: qsTr("Language")
    onClicked: menu.open()
    MenuPopup {
        id: menu
        objectName: "languageMenu"
        y: button.height
        x: button.mirrored ? 0 : button.width - width
        Repeater {
            model: Lang.languages
            MenuEntry {
                required property var modelData
                objectName: "language-" + modelData.code
                text: modelData.nativeName
                checkable: true
                checked: Lang.code === modelData.code
                onTriggered: Lang.choose(modelData.code)
            }
        }
    }
}
