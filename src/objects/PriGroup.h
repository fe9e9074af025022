#pragma once

#include "objects/PriBase.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Several objects (possibly groups) bound into one. The members are owned by the group and
// are not in the page's list while grouped; in files their records follow the group's,
// depth first.
class TPriGroup : public TPriBase {
public:
    TPriGroup();
    ~TPriGroup() override;

    const std::vector<std::unique_ptr<TPriBase>>& GroupList() const { return mMembers; }
    // The member count: the list's length, except right after reading, when it is the
    // count the record announced and the members have not been attached yet.
    int Count() const { return mCount; }

    // Appends a member (ListNum -1) and takes ownership.
    void AddMember(std::unique_ptr<TPriBase> member);
    // Empties the list without freeing the members, which are handed back.
    std::vector<std::unique_ptr<TPriBase>> ClearMembers();
    // Members that a save writes: those not deleted for undo.
    int SavedMemberCount() const;

    // Base copy and Count; the members are not copied.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    void MmToScreen(QPoint pageSize, int screenInch) override;
    // The group's own 0.1 mm values from its pixels. Members whose pixels a handle drag
    // scaled take theirs from their pixels too; after moves they all shift by one and the
    // same 0.1 mm offset (what the group's move comes to) and take their pixels from that,
    // so they keep their stored places relative to each other; otherwise a member keeps its
    // values while its pixels still show them.
    void ScreenToMm(QPoint pageSize, int screenInch) override;
    // Moves the group; when it moved, every member moves by exactly as much, whatever its
    // own lock and place.
    void MoveBy(QPoint delta) override;
    // Base record and the member count.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    // Writes SavedMemberCount(), the number of member records the file will carry after
    // this one, so the reader gives the group exactly its own members back.
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    // Every member in member order, then the group's handles. Printing and thumbnails
    // walk into groups themselves, so the group prints nothing of its own.
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    // Handles only, no frame; nothing unless selected.
    void DrawFocus(QPainter& canvas) override;
    // DragRect in layout pixels from a handle drag. The one moved edge on each axis
    // stretches the members with it: their places and extents scale about the fixed edge
    // and line ends follow (ScaleAxis). Refused whole when an edge was dragged across
    // onto the opposite one or the frame lies wholly off the page; an axis on which the
    // group has no extent leaves its members alone.
    void ApplyDrag(QPoint pageSize, QPoint viewSize) override;
    // Scales the members on one axis: place to + rnd(factor × (place - from)), extent
    // rnd(factor × extent), then the member's own ScaleAxis, so nested groups and the line
    // ends inside them follow. The group's own bounds are the caller's.
    void ScaleAxis(int axis, int from, double factor, int to) override;

    // --- walks over object trees: every walk of the program goes through these ---
    using TVisit = std::function<void(TPriBase*)>;
    // Which objects a walk meets: all of them, or only the live ones (an object deleted for
    // undo is passed over together with its members).
    enum class TWalk : std::uint8_t { All, Live };
    // Each object of `roots` in order, each group followed by its members, depth first
    // (the order files and the clipboard write them in). Works with its own stack, so a
    // deep chain costs no recursion.
    static void ForEachDeep(const std::vector<std::unique_ptr<TPriBase>>& roots, TWalk walk, const TVisit& visit);
    static void ForEachDeep(const std::vector<TPriBase*>& roots, TWalk walk, const TVisit& visit);
    // The members of this group and of the groups inside it, depth first, hidden ones too.
    void ForEachMember(const TVisit& visit) const;
    // The same order as a list: what a save, a copy or a print walks.
    static std::vector<TPriBase*> Flatten(const std::vector<std::unique_ptr<TPriBase>>& roots, TWalk walk);
    static std::vector<TPriBase*> Flatten(const std::vector<TPriBase*>& roots, TWalk walk);

    // Raised by Renest for a record list whose group counts do not fit it.
    struct ERenestError {
        QString Detail; // English, for logs
        int Index;      // the group's place in the flat list
    };
    // Gives every group of a flat record list the entries that follow it, as many as its
    // record announced, a nested group first taking its own; returns the top-level
    // objects. Members get ListNum -1. Throws ERenestError for a negative count, a count
    // the list cannot fill or nesting deeper than `maxDepth`.
    static std::vector<std::unique_ptr<TPriBase>> Renest(std::vector<std::unique_ptr<TPriBase>> flat, int maxDepth);

private:
    static void CarryMember(TPriBase& member, QPoint delta);
    static void ShiftMm(TPriBase& object, QPoint delta);

    std::vector<std::unique_ptr<TPriBase>> mMembers;
    int mCount = 0;
    // What happened to the members' pixels since the last conversion.
    QPoint mMovedPx;
    bool mMembersScaled = false;
};
