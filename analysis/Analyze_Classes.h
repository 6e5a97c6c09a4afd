// Grouping of measured dots into screen classes: size bands, neighbours,
// screen period and angle, the lattice check and fill, ranking; the FM path;
// the offset and 4-colour variants; the class operations of mouse editing.
#pragma once
#include "Analyze_Model.h"

#include <functional>

// --- The groupings -------------------------------------------------------
// Type 0, 1, 2 selects the size step (2.0, 2.8, 5.0); Ruling is the expected
// screen period in pixels (0 = find it, negative = FM screen).
PSortedDotList GroupDotsBySize(PDot list, int Tol1, int Tol2, int Type, int Ruling);
// Offset plates and 4-colour prints: coverage in per mille.
PSortedDotList GroupDotsBySize2(PDot list, int Tol1, int Tol2, int Ruling, bool Fine, int Coverage);
PSortedDotList GroupDotsBySize3(PDot list, int Tol1, int Tol2, int Ruling, bool Colour, int Coverage);

// Members of one size band of one colour; the outs are means (sums when fewer than two).
PDotList CollectDotsInRange(PDot list, int Lo, int Width, bool Dark, int &meanSize, int &meanEdge,
                            int &meanSlur, int &count, double &meanRadius, double &meanStdGray);

// --- Steps of the grouping (public for the drivers and for tests) ---------
PSortedDotList NewDotClass(bool isBlack);
// Frees one class with its member items (not the dots); the links are not followed.
void FreeDotClass(PSortedDotList cls);
PSortedDotList SplitClassByGray(PSortedDotList cls);
void TrimClassByEdgeFactor(PSortedDotList cls, int Tol);
PSortedDotList SplitClassByEdgeFactor(PSortedDotList cls, int Tol);
int DotEdgeFactor(const TDot &d);
void FindNeighbours(PSortedDotList cls);
// Returns the screen period of the members and sets the screen angle.
double ScreenPeriodAndAngle(PDotList members, double &alpha);
void RemoveIsolatedMembers(PSortedDotList cls);
void RemoveOffGridMembers(PSortedDotList cls);
// Period and angle of the class from a least-squares fit of its lattice.
void FitLattice(PSortedDotList cls);
// The same over the members that sit on the lattice's nodes only.
void FitLatticeOnNodes(PSortedDotList cls);
// Period and angle of the class from the members that `use` lets through:
// fitted over those on the nodes of the lattice they repeat, taken at the
// multiple of it nearest the class's own period. The class is left as it is
// where fewer than `least` members pass, no multiple lies within a tenth of
// its period, or fewer than half of them sit on the fitted nodes. Every
// member stays.
void FitLatticeOnNodesOver(PSortedDotList cls, const std::function<bool(const TDot &)> &use, int least);
void FillFromGrid(PDot list, PSortedDotList cls);
bool IsNewClass(PSortedDotList list, PSortedDotList cls);
PSortedDotList InsertClassRanked(PSortedDotList list, PSortedDotList cls);
PSortedDotList InsertFMClassRanked(PSortedDotList list, PSortedDotList cls);

// --- Class operations ----------------------------------------------------
// The member whose dot centroid is nearest the image centre (scaled distance).
PDotList NearestCentreDot(PDotList members);
void RemoveDotFromClass(PSortedDotList cls, int dotID);
bool SelectedDotInClass(PDotList A, PDotList B, const TRect &r);
bool ClassHasDot(int dotID, PSortedDotList cls);
void UpdateClassStats(PSortedDotList cls);
PSortedDotList AddDotToClass(PSortedDotList cls, PDot dot);
PSortedDotList AddClassDots(PSortedDotList dest, PSortedDotList src, bool Force);
int ClassSlurFactor(PSortedDotList cls);
