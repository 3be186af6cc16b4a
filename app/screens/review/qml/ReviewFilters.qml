import QtQuick
import Corvanel
import Corvanel.Screens

// The Review page's filters: severity, issue kind and status chips (none selected shows all), and
// the search of the results view.
Column {
    id: filters
    objectName: "reviewFilters"
    spacing: 4

    component ChipRow: Flow {
        id: flow
        property var chips
        property string prefix
        property var toggle
        spacing: 8
        Repeater {
            model: flow.chips
            delegate: FilterChip {
                required property string chipKey
                required property string label
                required property bool selected
                objectName: flow.prefix + chipKey
                text: label
                dotColor: flow.prefix === "severityFilter-" ? Theme.severityColor(chipKey) : "transparent"
                checked: selected
                onClicked: flow.toggle(chipKey)
            }
        }
    }

    SearchField {
        objectName: "reviewSearch"
        anchors.left: parent.left  // the start edge, mirrored in RTL
        width: Math.min(parent.width, 320)
        placeholderText: qsTr("Search rows")
        onTextChanged: Review.setSearch(text)
    }
    ChipRow { width: filters.width; chips: Review.severityChips; prefix: "severityFilter-"; toggle: function(k) { Review.toggleSeverity(k) } }
    ChipRow { width: filters.width; chips: Review.kindChips; prefix: "kindFilter-"; toggle: function(k) { Review.toggleKind(k) } }
    ChipRow { width: filters.width; chips: Review.statusChips; prefix: "statusFilter-"; toggle: function(k) { Review.toggleStatus(k) } }
}
