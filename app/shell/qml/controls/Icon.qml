import QtQuick
import QtQuick.Controls.impl as Impl

// An outlined Material icon from the bundled set, tinted with one colour.
Impl.IconImage {
    id: icon
    property string name
    property real size: 24
    source: name ? "qrc:/icons/" + name + ".svg" : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    mirror: false
}
