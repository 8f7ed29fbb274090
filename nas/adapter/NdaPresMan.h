// The presentation manager: the tables of the objects every presentation
// object presents ("_dzdv_tblname"), the signature numbers of buildings,
// parcels, actual land use, boundary points and special parcel boundaries, the
// boundary points' geometry from their point locations, the label texts of
// empty text objects, and the presentation objects of a drawn table in a window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaManager.h"
#include "nas/adapter/NdaRows.h"

namespace NAS {

class NdaLookUpMan;

class NdaPresMan : public NdaManager {
 public:
  explicit NdaPresMan(NasDbAdapt* adapter);

  void setConnection(ConnectionIF* newConnection) override;
  bool prepare();

  bool prepDbApPo();
  bool prepDbAxGebaeude();
  bool prepDbAxFlurstueck();
  bool prepDbAxTatNutzung();
  bool prepDbAxGrenzPkt();
  bool prepDbApPto();
  bool prepDbAxBesFlurstGrenze();

  // The signature rules; they depend on their arguments only.
  void getGebaeudeSig(int32_t function, DtNdaSig& sig) const;
  void getTatNutzungSig(const qorString& table, DtNdaSig& sig) const;
  void getGrenzPktSig(int32_t marker, DtNdaSig& sig) const;
  void getBesFlurstGrenzeSig(int32_t type, DtNdaSig& sig) const;
  // The table recorded for a presented object of the table (empty: none).
  static qorString presentedTable(const qorString& table, const qorString& kind);

  // The presentation objects of the table that present objects of the drawn
  // table and whose extent meets the window widened to whole units.
  DtNdaPresApPPOList getPresApPPO(const qorString& table, double xMin, double xMax, double yMin, double yMax);
  DtNdaPresApLPOList getPresApLPO(const qorString& table, double xMin, double xMax, double yMin, double yMax);
  DtNdaPresApPTOList getPresApPTO(const qorString& table, double xMin, double xMax, double yMin, double yMax);
  DtNdaPresApLTOList getPresApLTO(const qorString& table, double xMin, double xMax, double yMin, double yMax);

  // A drawing pass asks the four queries above for every table it draws, in
  // one window, and most of them find nothing. Between beginPass and endPass
  // the presented-table arrays of each presentation table's rows in the
  // window are read once, and a query for a drawn table that none of them
  // can name is answered empty without running. Nothing is kept after
  // endPass (or a change of connection), so a later pass sees every change.
  void beginPass();
  void endPass();
  // False only when, inside a pass, no row of the presentation table in the
  // window (whole units) can present the drawn table.
  bool mayPresent(const qorString& presTable, const qorString& drawn, int eastMin, int eastMax, int northMin,
                  int northMax);

  NdaLookUpMan* lookUpMan = nullptr;

 private:
  // The three signature columns, kept with their values where they are there
  // with their type.
  bool provideSignatureColumns(const qorString& table);
  qorString signatureType() const;
  std::map<std::wstring, std::wstring> lookupTables(const std::set<std::wstring>& ids);
  // Sets the three signature columns of the rows, one update per key, in one transaction.
  // Inside the caller's transaction.
  bool writeSignatures(const qorString& table, const std::vector<std::pair<qorString, DtNdaSig>>& rows);
  // The table read a chunk at a time (first column its key), `of` giving the
  // signatures of a row, each chunk's written before the next is read; all
  // in one transaction.
  bool writeSignaturesInChunks(
      const qorString& table, const std::vector<NdaColumn>& columns,
      const std::function<void(const std::vector<std::wstring>&, std::vector<std::pair<qorString, DtNdaSig>>&)>& of);
  // `place` follows the table in hand, for the report of an exception.
  bool prepGrenzPkt(qorString& place);
  // The lower-case "_dzdv_tblname" texts of the rows in the window; none when
  // they could not all be read whole.
  std::optional<std::vector<std::wstring>> presentedInWindow(const qorString& presTable, int eastMin, int eastMax,
                                                             int northMin, int northMax);

  using PassWindow = std::tuple<std::wstring, int, int, int, int>;  // presentation table, window
  bool passOpen = false;
  std::map<PassWindow, std::optional<std::vector<std::wstring>>> passPresented;
};

// A drawing pass's bracket of NdaPresMan::beginPass and endPass.
class NdaPresPass {
 public:
  explicit NdaPresPass(NdaPresMan* manager) : manager(manager) {
    if (manager) manager->beginPass();
  }
  ~NdaPresPass() {
    if (manager) manager->endPass();
  }
  NdaPresPass(const NdaPresPass&) = delete;
  NdaPresPass& operator=(const NdaPresPass&) = delete;

 private:
  NdaPresMan* manager;
};

}  // namespace NAS
