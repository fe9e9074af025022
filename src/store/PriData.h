#pragma once

#include "objects/PriBase.h"
#include "objects/PriGroup.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// One page: its objects in back-to-front order (owned), print type, the two record files
// used for merging and an optional background picture.
class TPriData {
public:
    TPriData();
    ~TPriData();
    TPriData(const TPriData&) = delete;
    TPriData& operator=(const TPriData&) = delete;

    std::vector<std::unique_ptr<TPriBase>> Objects;
    int PrintType = 0;
    QString RecordFile1;
    QString RecordFile2;
    int ShowBackground = 1;
    QImage Background;      // at its own resolution; null means none
    QImage BackgroundView;  // Background stretched to the page size in layout pixels

    // Takes ownership and returns the object.
    TPriBase* Append(std::unique_ptr<TPriBase> object);
    int Count() const { return static_cast<int>(Objects.size()); }
    TPriBase* At(int i) const { return Objects[static_cast<size_t>(i)].get(); }
    int IndexOf(const TPriBase* object) const;
    // Releases ownership of the object at i and removes it from the list.
    std::unique_ptr<TPriBase> Take(int i);

    // --- walks: group members are reached through their groups ---
    // Every object of the page, each group followed by its members, depth first.
    void ForEachObject(const TPriGroup::TVisit& visit) const;
    // The same, passing over objects deleted for undo (and their members): what drawing,
    // printing, saving and copying see.
    void ForEachLive(const TPriGroup::TVisit& visit) const;
    // The live objects as one list in that order: what a save writes and a print draws.
    std::vector<TPriBase*> PrintList() const;
    // Every object's ListNum := its place in the page.
    void NumberObjects();
    // The objects were appended as a flat record list: every group takes back the members
    // that follow it, and the page is numbered. Throws TPriGroup::ERenestError.
    void RenestGroups(int maxDepth);

    // Loads a BMP, JPEG, GIF or PNG file chosen by its upper-cased extension. A missing
    // file, an empty picture or another extension leaves the background unchanged.
    bool LoadBackgroundFromFile(const QString& path);
    void RefreshBackgroundView(QPoint pageSize);
    // Draws the background into (x, y, w, h) of the destination. pageSize is the page in
    // destination units and margins crop the picture by the same proportion.
    void DrawBackground(QPainter& canvas, const QRect& dest, QPoint pageSize, const TRect& margins) const;
};
