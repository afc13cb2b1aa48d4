import QtQml

/// One panel of a CustomExpansionPanelList.
QtObject {
    /// Builds the header; the owner binds it to its own expanded flag.
    property Component headerBuilder: null
    /// Builds the body shown while expanded.
    property Component body: null
    property bool isExpanded: false
}
