// Answered cost rows of the fast recipient search, kept while the rows stay
// as they were: the tour over the rootings of an unrooted gene tree reads
// the same child rows again and again between two changes of them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "recipients/RecipientOutside.h"
#include "recipients/RecipientPlan.h"
#include "recipients/RecipientSearch.h"
#include "recipients/RecipientShortlist.h"

struct KeptAnswers;

class RecipientCache {
public:
    explicit RecipientCache(const RecipientPlan& plan);

    // The answers about gene row r, whose costs are costRow. They stay valid
    // until the next call; the answers of the call before stay valid too.
    const RecipientAnswers& answersFor(int r, const int* costRow);
    // The answers about gene row r when the cache holds them, else null.
    const RecipientAnswers* find(int r) const;
    const RecipientPlan& plan() const { return recipientPlan; }
    // A shortlist for the next AnswersOnDemand: two of them may be in use at once.
    RecipientShortlist& nextShortlist() { return shortlists[nextList++ & 1]; }
    // Answers every query about costRow into answers, outside the cache.
    void answerRow(const int* costRow, RecipientAnswers& answers);
    // The answers about gene row r from kept, prepared there unless ready,
    // or from the cache where kept is null.
    const RecipientAnswers& answersIn(KeptAnswers* kept, int r, const int* costRow);
    // Row r has been rewritten.
    void rowChanged(int r) { ++versionOf(r); }
    // All rows are new: the tables now hold rows 0 to rows - 1 of another
    // tree. Rows beyond them are scratch rows, numbered on.
    void forgetRows(int rows);

private:
    unsigned int& versionOf(int r)
    {
        if (static_cast<size_t>(r) >= version.size()) version.resize(static_cast<size_t>(r) + 1, 0);
        return version[static_cast<size_t>(r)];
    }

    struct Slot {
        int row = -1;
        unsigned int version = 0;
        unsigned int lastUse = 0;
        RecipientAnswers answers;
    };

    const RecipientPlan& recipientPlan;
    RecipientSearch search;
    // Prepares the rows in its place under the incomparable rule with a
    // fixed transfer cost, in answers of 32-bit keys.
    std::unique_ptr<RecipientOutside> outside;
    std::array<Slot, 8> slots;
    std::array<RecipientShortlist, 2> shortlists;
    unsigned int nextList = 0;
    std::vector<unsigned int> version;  // by gene row
    unsigned int clock = 0;
};

// Answers kept with a row outside the cache, ready until the row changes,
// and its shortlist, once made.
struct KeptAnswers {
    RecipientAnswers answers;
    bool ready = false;
    bool listed = false;
    RecipientShortlist shortlist;

    // The row has changed.
    void forget() { ready = listed = false; }
};

// The answers about one gene row, prepared at the first query: a pass that
// bounds every transfer search of a row out never prepares it. They come
// from the cache, or from kept when it is given. Two of them may be in use
// at once (see answersFor).
//
// Under the time rule with a fixed transfer cost, the row's shortlist is
// tried first: it is made in a fraction of the time of a preparation, and
// decides the searches of a row until they have cost about as much as one.
// (Under the incomparable rule a preparation costs little more, and its
// answers are lookups.)
class AnswersOnDemand {
public:
    AnswersOnDemand(RecipientCache& cache, int row, const int* costRow, KeptAnswers* kept = nullptr)
        : cache(cache),
          row(row),
          costRow(costRow),
          kept(kept),
          listFirst(cache.plan().answersByTable() && !(kept && kept->ready)),
          listed(kept ? kept->listed : ownListed),
          shortlist(kept ? kept->shortlist : cache.nextShortlist())
    {
    }

    int bestOut(int s, int& recipient) const
    {
        // The shortlist answers the searches until one it cannot.
        RecipientKey key = noRecipient;
        if (!answers && !(listFirst && listedShortlist().decides(s, key))) prepare();
        if (answers) return answers->bestOut(s, recipient);
        if (key >= reachableLimit) return kUnreachableCost;
        recipient = keyNode(key);
        return keyValue(key);
    }

private:
    RecipientShortlist& listedShortlist() const
    {
        if (!listed) makeShortlist();
        return shortlist;
    }
    void makeShortlist() const;
    void prepare() const { answers = &cache.answersIn(kept, row, costRow); }

    RecipientCache& cache;
    const int row;
    const int* const costRow;
    KeptAnswers* const kept;
    mutable const RecipientAnswers* answers = nullptr;
    const bool listFirst;  // whether the shortlist is tried before the row is prepared
    mutable bool ownListed = false;
    bool& listed;  // whether shortlist is made
    RecipientShortlist& shortlist;
};

// The answers about one gene row under the incomparable rule, prepared at
// the first query as AnswersOnDemand prepares them. No shortlist: under
// this rule a preparation costs little more than one, and its answers are
// lookups.
class OutsideOnDemand {
public:
    OutsideOnDemand(RecipientCache& cache, int row, const int* costRow, KeptAnswers* kept = nullptr)
        : cache(cache), row(row), costRow(costRow), kept(kept)
    {
    }

    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const
    {
        if (!answers) answers = &cache.answersIn(kept, row, costRow);
        const RecipientKey key = answers->keyOf(s);
        if (key >= reachableLimit) return kUnreachableCost;
        recipient = keyNode(key);
        return keyValue(key);
    }

private:
    RecipientCache& cache;
    const int row;
    const int* const costRow;
    KeptAnswers* const kept;
    mutable const RecipientAnswers* answers = nullptr;  // once prepared
};

// Calls use with the finder of the answers about gene row r (kept as
// answersIn takes it) for the recipient rule in force, and returns what it returns.
template <class Use>
int withAnswersOnDemand(RecipientCache& cache, int r, const int* costRow, KeptAnswers* kept, Use&& use)
{
    if (cache.plan().rule == RecipientRule::Incomparable) return use(OutsideOnDemand(cache, r, costRow, kept));
    return use(AnswersOnDemand(cache, r, costRow, kept));
}
