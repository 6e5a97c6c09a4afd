// The analysis state: reset, list helpers, the dot pool and the shared records.
#include "Analyze.h"
#include <gtest/gtest.h>

#include <set>

namespace {

PDot ChainOf(int n, int firstId)
{
    PDot head = nullptr, tail = nullptr;
    for (int i = 0; i < n; ++i) {
        PDot d = dotpool::Alloc();
        d->ID = static_cast<uint16_t>(firstId + i);
        (tail ? tail->next : head) = d;
        tail = d;
    }
    return head;
}

TEST(AnalysisModel, ResetOnEmptyStateClearsLabelMapAndAnalysed)
{
    ResetAnalysis();
    LabelMap[5][7] = 0x8003;
    LabelMap[0][0] = 1;
    LabelMap[1][0] = 2;
    LabelMap[1279][1023] = 9;
    // outside the image: kept (spare rows of the first, an inner and the last column)
    LabelMap[1280][3] = 4;
    LabelMap[0][1024] = 5;
    LabelMap[700][1025] = 6;
    LabelMap[1279][1024] = 7;
    Analysed = true;
    ResetAnalysis();
    EXPECT_EQ(LabelMap[5][7], 0);
    EXPECT_EQ(LabelMap[0][0], 0);
    EXPECT_EQ(LabelMap[1][0], 0);
    EXPECT_EQ(LabelMap[1279][1023], 0);
    EXPECT_EQ(LabelMap[1280][3], 4);
    EXPECT_EQ(LabelMap[0][1024], 5);
    EXPECT_EQ(LabelMap[700][1025], 6);
    EXPECT_EQ(LabelMap[1279][1024], 7);
    EXPECT_FALSE(Analysed);
    EXPECT_EQ(AllDots, nullptr);
    EXPECT_EQ(DotClasses, nullptr);
    LabelMap[1280][3] = LabelMap[0][1024] = LabelMap[700][1025] = LabelMap[1279][1024] = 0;
}

TEST(AnalysisModel, ResetFreesManualDotsAndSharedDotsOnce)
{
    ResetAnalysis();
    const int before = dotpool::ArenaCount();
    dotpool::NewArena();
    AllDots = ChainOf(3, 2);
    // A class over the dots of AllDots, an alternative class over the same,
    // and a manual class that owns a dot of its own.
    DotClasses = new TSortedDotList;
    DotClasses->dots = NewDotListItem(AllDots, NewDotListItem(AllDots->next, nullptr));
    AltClass = new TSortedDotList;
    AltClass->dots = NewDotListItem(AllDots->next->next, nullptr);
    ManualClass = new TSortedDotList;
    PDot manual = dotpool::Alloc();
    manual->ID = 5;
    ManualClass->dots = NewDotListItem(manual, nullptr);
    BiggestDot = AllDots;
    CurrentClass = DotClasses;

    ResetAnalysis();
    EXPECT_EQ(ManualClass, nullptr);
    EXPECT_EQ(AltClass, nullptr);
    EXPECT_EQ(CurrentClass, nullptr);
    EXPECT_EQ(BiggestDot, nullptr);
    // Every dot of the batch was freed exactly once, so the batch is gone.
    EXPECT_EQ(dotpool::ArenaCount(), before);
}

TEST(AnalysisModel, DotListOfAnotherOwnerSurvivesReset)
{
    ResetAnalysis();
    const int before = dotpool::ArenaCount();
    dotpool::NewArena();
    PDot kept = ChainOf(2, 2); // e.g. the dots of a compared image
    dotpool::NewArena();
    AllDots = ChainOf(2, 2);
    ResetAnalysis();
    dotpool::NewArena();
    ASSERT_EQ(dotpool::ArenaCount(), before + 2);
    EXPECT_EQ(kept->ID, 2);
    EXPECT_EQ(kept->next->ID, 3);
    DisposeDots(kept);
    DisposeDots(kept); // a second dispose of the same chain changes nothing
    dotpool::Reclaim();
    EXPECT_EQ(dotpool::ArenaCount(), before);
}

TEST(AnalysisModel, FindDotByIdAndLongChainsWithoutRecursion)
{
    ResetAnalysis();
    const int before = dotpool::ArenaCount();
    dotpool::NewArena();
    AllDots = ChainOf(60000, 2);
    PDot found = FindDotByID(AllDots, 40000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, 40000);
    EXPECT_EQ(FindDotByID(AllDots, 1), nullptr);
    EXPECT_EQ(FindDotByID(nullptr, 2), nullptr);
    PDotList items = nullptr;
    for (PDot d = AllDots; d; d = d->next)
        items = NewDotListItem(d, items);
    DisposeDotList(items);
    ResetAnalysis();
    EXPECT_EQ(dotpool::ArenaCount(), before);
}

// A list whose dots alternate between two batches, with a dot freed before
// and one that owns an inner list: each batch counts every one of its dots
// freed exactly once, so the batch left whole goes and the other stays
// until its last dot is freed.
TEST(AnalysisModel, DisposingAListOfMixedBatchesFreesEachDotOnce)
{
    ResetAnalysis();
    const int before = dotpool::ArenaCount();
    dotpool::NewArena();
    PDot a = ChainOf(3, 2);
    PDot kept = a->next->next;
    dotpool::NewArena();
    PDot b = ChainOf(2, 5);
    PDot a1 = a, a2 = a->next, b1 = b, b2 = b->next;
    a1->next = b1;
    b1->next = a2;
    a2->next = b2;
    b2->next = nullptr;
    a1->InnerDots = NewSDotListItem(b2, nullptr);
    dotpool::Free(a2);
    DisposeDots(a1);
    EXPECT_EQ(a1->InnerDots, nullptr);
    dotpool::Reclaim();
    EXPECT_EQ(dotpool::ArenaCount(), before + 1);
    EXPECT_EQ(kept->ID, 4);
    dotpool::Free(kept);
    dotpool::Reclaim();
    EXPECT_EQ(dotpool::ArenaCount(), before);
}

TEST(AnalysisModel, FreeingADotReleasesItsInnerList)
{
    dotpool::NewArena();
    PDot owner = ChainOf(2, 2);
    owner->InnerDots = NewSDotListItem(owner->next, nullptr);
    EXPECT_EQ(owner->InnerDots->aDot, owner->next);
    dotpool::Free(owner);
    EXPECT_EQ(owner->InnerDots, nullptr);
    dotpool::Free(owner->next);
    dotpool::Reclaim();
}

// What the program leaves live at its end (the last analysis, hand-made
// dots) goes back with its inner-dot lists; the pool is usable afterwards.
TEST(AnalysisModel, RetiringAllFreesLiveDotsOfEveryBatch)
{
    ResetAnalysis();
    dotpool::NewArena();
    PDot older = ChainOf(300, 2); // more than one chunk
    dotpool::NewArena();
    PDot newer = ChainOf(3, 9);
    older->InnerDots = NewSDotListItem(newer, NewSDotListItem(older->next, nullptr));
    newer->next->InnerDots = NewSDotListItem(older, nullptr);
    dotpool::RetireAll();
    EXPECT_EQ(dotpool::ArenaCount(), 0);
    PDot fresh = ChainOf(1, 4);
    EXPECT_EQ(fresh->InnerDots, nullptr);
    EXPECT_EQ(dotpool::ArenaCount(), 1);
    dotpool::Free(fresh);
    dotpool::Reclaim();
}

// A batch reuses the memory of a reclaimed one: its dots come fresh and
// zeroed, each at an address of its own, while a batch still alive keeps its
// dots untouched.
TEST(AnalysisModel, DotsOfANewBatchAreFreshInReusedMemory)
{
    ResetAnalysis();
    dotpool::NewArena();
    PDot kept = ChainOf(300, 7);
    dotpool::NewArena();
    PDot first = ChainOf(1000, 2);
    for (PDot d = first; d; d = d->next) {
        d->area = 99;
        d->InnerDots = NewSDotListItem(kept, nullptr);
        d->Outrect = TRect{1, 2, 3, 4};
        d->labels_ = TRect{1, 2, 3, 4};
    }
    DisposeDots(first);
    dotpool::NewArena();
    std::set<PDot> seen;
    PDot second = nullptr;
    for (int i = 0; i < 1500; ++i) {
        PDot d = dotpool::Alloc();
        seen.insert(d);
        EXPECT_EQ(d->ID, 0);
        EXPECT_EQ(d->area, 0);
        EXPECT_EQ(d->InnerDots, nullptr);
        EXPECT_FALSE(d->freed_);
        EXPECT_EQ(d->next, nullptr);
        EXPECT_EQ(d->Outrect.Right, 0);
        EXPECT_EQ(d->labels_.Right, -1);
        d->next = second;
        second = d;
    }
    EXPECT_EQ(seen.size(), 1500u);
    int n = 0;
    for (PDot d = kept; d; d = d->next, ++n)
        EXPECT_EQ(d->ID, 7 + n);
    EXPECT_EQ(n, 300);
    DisposeDots(second);
    DisposeDots(kept);
    dotpool::Reclaim();
}

TEST(AnalysisModel, GlobalHistIsARecordApartFromTheMiddleTile)
{
    EXPECT_NE(&GlobalHist, &TileHists[2][2]);
    GlobalHist.Hist[17] = 3;
    EXPECT_EQ(TileHists[2][2].Hist[17], 0);
    GlobalHist = THist{};
}

TEST(AnalysisModel, CopyAndClearWordMaps)
{
    LabelMap[0][0] = 1;
    LabelMap[1281][1025] = 2;
    CopyWordMap(LabelMap, LabelMap2);
    EXPECT_EQ(LabelMap2[0][0], 1);
    EXPECT_EQ(LabelMap2[1281][1025], 2);
    LabelMap3[1279][1023] = 7;
    ClearCompareMaps();
    EXPECT_EQ(LabelMap2[0][0], 0);
    EXPECT_EQ(LabelMap3[1279][1023], 0);
    EXPECT_EQ(LabelMap2[1281][1025], 2); // outside the image
    LabelMap[0][0] = LabelMap[1281][1025] = LabelMap2[1281][1025] = 0;
}

TEST(AnalysisModel, ScannedCodeHelpers)
{
    EXPECT_EQ(StripQRCodeTail("PLATE-42ABC\r\n"), "PLATE-42");
    EXPECT_EQ(StripQRCodeTail("12345"), "");
    EXPECT_EQ(ExtractQRCodeID("PLATE-42ABC\r\n"), "ABC");
    EXPECT_EQ(ExtractQRCodeID("AB"), "AB");
    EXPECT_EQ(ExtractQRCodeID("ABCD"), "ABC");
}

} // namespace
