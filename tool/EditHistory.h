// EditHistory: the undo and redo stacks of the document the tool edits (an experience or a
// playlist), and whether it differs from what was last loaded or saved.
//
// Every editing path changes the document first and then calls Commit, which records the state
// before the change as one undo step when the document really changed (compared by its written
// JSON, so run-time fields never count as edits). Consecutive commits with the same non-empty
// merge key (a slider being moved, a pin being dragged) make one step. Snapshots are whole
// values: the documents are small and a value cannot dangle.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/io/Json.h"

namespace Lumo::Tool {

template <class Document>
class EditHistory {
public:
    static constexpr std::size_t kMaxSteps = 200;

    // Forgets every step; the document counts as saved (as loaded or newly made).
    void Reset(const Document& document) {
        undo_.clear();
        redo_.clear();
        last_ = document;
        lastJson_ = Json(document);
        savedJson_ = lastJson_;
        mergeKey_.clear();
    }

    // The document as it is now counts as saved, without a step of its own.
    void MarkSaved(const Document& document) {
        last_ = document;
        lastJson_ = Json(document);
        savedJson_ = lastJson_;
        mergeKey_.clear();
    }

    // Records the change since the last commit; false when nothing changed.
    bool Commit(const Document& document, const std::string& mergeKey = {}) {
        std::string json = Json(document);
        if (json == lastJson_)
            return false;
        if (mergeKey.empty() || mergeKey != mergeKey_ || undo_.empty()) {
            undo_.push_back(std::move(last_));
            if (undo_.size() > kMaxSteps)
                undo_.erase(undo_.begin());
        }
        redo_.clear();
        last_ = document;
        lastJson_ = std::move(json);
        mergeKey_ = mergeKey;
        return true;
    }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // Replaces the document by the state before the last step; false when there is none.
    bool Undo(Document& document) { return Step(undo_, redo_, document); }
    bool Redo(Document& document) { return Step(redo_, undo_, document); }

    bool IsDirty() const { return lastJson_ != savedJson_; }

private:
    static std::string Json(const Document& document) { return IO::Json::Write(document, IO::JsonStyle::Compact); }

    bool Step(std::vector<Document>& from, std::vector<Document>& to, Document& document) {
        // Whatever was changed since the last commit belongs to the step being left.
        Commit(document);
        if (from.empty())
            return false;
        to.push_back(std::move(last_));
        document = std::move(from.back());
        from.pop_back();
        last_ = document;
        lastJson_ = Json(document);
        mergeKey_.clear();
        return true;
    }

    std::vector<Document> undo_, redo_;
    Document last_{};
    std::string lastJson_, savedJson_;
    std::string mergeKey_;
};

}  // namespace Lumo::Tool
