import QtQuick
import QtQml.Models
import Corvanel
import Corvanel.Screens

// The Review page's filters in one row: the search of the results view, a drop-down chip each for
// severity, issue kind and status (each choice with its count of vendors; none chosen shows all),
// and the "Changed since review" chip with its count.
Flow {
    id: filters
    objectName: "reviewFilters"
    spacing: 8

    // A chip that opens a menu of choices; it is checked while some of them are chosen.
    component FilterMenu: FilterChip {
        id: chip
        property var chips
        property string prefix
        property var toggle
        property bool filtered
        checked: filtered
        Accessible.role: Accessible.ButtonMenu
        Accessible.checkable: false
        onClicked: menu.open()
        MenuPopup {
            id: menu
            objectName: chip.prefix + "menu"
            y: chip.height
            Instantiator {
                model: chip.chips
                delegate: MenuEntry {
                    required property string chipKey
                    required property string label
                    required property bool selected
                    required property string count
                    objectName: chip.prefix + chipKey
                    // The count isolated, so that it keeps its place in right-to-left text.
                    text: label + "  \u2068" + count + "\u2069"
                    rightToLeft: chip.mirrored
                    markable: true
                    marked: selected
                    onTriggered: chip.toggle(chipKey)
                }
                onObjectAdded: function(index, object) { menu.insertItem(index, object) }
                onObjectRemoved: function(index, object) { menu.removeItem(object) }
            }
        }
    }

    SearchField {
        objectName: "reviewSearch"
        width: Math.min(filters.width, 220)  // leaves one row to the chips in German too
        placeholderText: qsTr("Search rows")
        onTextChanged: Review.setSearch(text)
    }
    FilterMenu {
        objectName: "severityFilterButton"
        text: qsTr("Severity")
        chips: Review.severityChips
        prefix: "severityFilter-"
        filtered: Review.severityFiltered
        toggle: function(k) { Review.toggleSeverity(k) }
    }
    FilterMenu {
        objectName: "kindFilterButton"
        text: qsTr("Issue kinds")
        chips: Review.kindChips
        prefix: "kindFilter-"
        filtered: Review.kindFiltered
        toggle: function(k) { Review.toggleKind(k) }
    }
    FilterMenu {
        objectName: "statusFilterButton"
        text: qsTr("Status")
        chips: Review.statusChips
        prefix: "statusFilter-"
        filtered: Review.statusFiltered
        toggle: function(k) { Review.toggleStatus(k) }
    }
    FilterChip {
        objectName: "changedFilter"
        text: qsTr("Changed since review") + "  \u2068" + Review.changedCount + "\u2069"
        checked: Review.changedOnly
        onClicked: Review.toggleChanged()
    }
}
