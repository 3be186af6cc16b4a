import QtQuick
import Corvanel
import Corvanel.Screens

// The control of one field: a drop-down of the columns it can be read from.
Item {
    id: field
    required property string fieldKey
    required property string controlKey
    required property string label
    required property var entries
    required property int currentIndex
    objectName: "field-" + fieldKey
    implicitHeight: dropDown.implicitHeight
    height: implicitHeight

    DropDown {
        id: dropDown
        width: parent.width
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
