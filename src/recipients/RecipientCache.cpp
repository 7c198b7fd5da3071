/*
 * Keeps the answers of gene rows in eight slots and reuses the one whose last use is oldest. A
 * slot counts while its row and version both match, so rowChanged retires it just by raising the
 * version. Rows are prepared by RecipientOutside where it was made, else by RecipientSearch.
 */
#include "recipients/RecipientCache.h"

#include <algorithm>

RecipientCache::RecipientCache(const RecipientPlan& plan) : recipientPlan(plan), search(plan)
{
    if (plan.rule == RecipientRule::Incomparable && !plan.transferCost.varies())
        outside = std::make_unique<RecipientOutside>(plan.species);
}

void RecipientCache::answerRow(const int* costRow, RecipientAnswers& answers)
{
    if (outside) outside->answerRow(costRow, answers);
    else search.answerRow(costRow, answers);
}

const RecipientAnswers& RecipientCache::answersFor(int r, const int* costRow)
{
    ++clock;
    const unsigned int current = versionOf(r);
    // The slot of the call before has the latest use so far, so it isn't the one replaced.
    Slot* oldest = &slots[0];
    for (Slot& slot : slots) {
        if (slot.row == r && slot.version == current) {
            slot.lastUse = clock;
            return slot.answers;
        }
        if (slot.lastUse < oldest->lastUse) oldest = &slot;
    }
    oldest->row = r;
    oldest->version = current;
    oldest->lastUse = clock;
    // A row of the cache is asked about few nodes, as its parent's row needs.
    if (outside) outside->answerRow(costRow, oldest->answers);
    else search.answerRow(costRow, oldest->answers, true);
    return oldest->answers;
}

const RecipientAnswers& RecipientCache::answersIn(KeptAnswers* kept, int r, const int* costRow)
{
    if (!kept) return answersFor(r, costRow);
    if (!kept->ready) answerRow(costRow, kept->answers);
    kept->ready = true;
    return kept->answers;
}

const RecipientAnswers* RecipientCache::find(int r) const
{
    // This const lookup can't extend version, so a row beyond its end counts as version 0, the
    // value versionOf would give it.
    const unsigned int current = static_cast<size_t>(r) < version.size() ? version[static_cast<size_t>(r)] : 0;
    for (const Slot& slot : slots)
        if (slot.row == r && slot.version == current) return &slot.answers;
    return nullptr;
}

void RecipientCache::forgetRows(int rows)
{
    // Versions restart at 0, so an old slot could otherwise match a row of the new tree.
    for (Slot& slot : slots) slot.row = -1;
    version.assign(rows, 0);
}

void AnswersOnDemand::makeShortlist() const
{
    // Where kept is given, shortlist and listed refer to it, and the list outlives this object.
    shortlist.build(cache.plan(), costRow);
    listed = true;
}
