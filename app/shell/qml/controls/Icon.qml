import QtQuick
import QtQuick.Controls.impl as Impl

// An outlined Material icon from the bundled set, tinted with one colour.
Impl.IconImage {
    id: icon
    property string glyph
    property real size: 24
    source: glyph ? "qrc:/icons/" + glyph + ".svg" : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    mirror: false
}
