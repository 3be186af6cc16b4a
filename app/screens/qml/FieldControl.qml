import QtQuick
import Corvanel
import Corvanel.Screens

// The control of one field: a drop-down of column keys (or of choices), or a text box.
Item {
    id: field
    required property string fieldKey
    required property string controlKey
    required property string label
    required property string kind
    required property var entries
    required property int currentIndex
    required property string text
    objectName: "field-" + fieldKey
    implicitHeight: loader.implicitHeight
    height: implicitHeight

    Loader {
        id: loader
        width: parent.width
        sourceComponent: field.kind === "text" ? textBox : dropDown
    }
    Component {
        id: dropDown
        DropDown {
            objectName: "dropDown-" + field.fieldKey
            label: field.label
            model: field.entries
            currentIndex: field.currentIndex
            onActivated: function(index) {
                Home.chooseEntry(field.fieldKey, index)
                currentIndex = Qt.binding(function() { return field.currentIndex })
            }
        }
    }
    Component {
        id: textBox
        TextBox {
            objectName: "textBox-" + field.fieldKey
            label: field.label
            Component.onCompleted: text = field.text
            onTextEdited: Home.chooseText(field.fieldKey, text)
        }
    }
}
