/*
 * Defines the fixed vocabulary of two tagged definition formats, one rooted at pelvane, the other
 * at ldp_def. Single names come first, then paths which string them together from the root down to
 * a record or to one of its fields. A path is built from the addresses of name constants, so a
 * name has to be defined above the first path which uses it. As the names are shared, a changed
 * text changes each path built on it. The order of initialisation between source files is not
 * fixed, so static objects elsewhere should not be built from these constants.
 */
#include "foundation/CrsDefExchange.h"

namespace CRS {

// Names first: the paths below copy them, and one unit builds in order.
const qorString DefImExVocabulary::cPelvane("pelvane");
// Neither epsg nor mode occurs in a path below, unlike the field names that follow. The error
// formats further down quote both, the id as a number and the mode as text.
const qorString DefImExVocabulary::cAttrEpsg("epsg");
const qorString DefImExVocabulary::cAttrMode("mode");
// Each kind of record has a list tag and a record tag, and the paths put the list one level above
// the record. The list tag is the record tag with _list added, here as in the other groups.
const qorString DefImExVocabulary::cCartCoordSystemList("cart_coord_system_list");
const qorString DefImExVocabulary::cCartCoordSystem("cart_coord_system");
const qorString DefImExVocabulary::cCcsDim("dim");
// The constants count 1st and 2nd, the texts axis_1 and axis_2, so the numbering in the data
// starts at 1. A further axis would need its own four names and four paths.
const qorString DefImExVocabulary::cCcsAxis1stName("axis_1_name");
const qorString DefImExVocabulary::cCcsAxis1stAbbr("axis_1_abbrev");
const qorString DefImExVocabulary::cCcsAxis1stIdx("axis_1_idx");
const qorString DefImExVocabulary::cCcsAxis1stUnit("axis_1_unit");
const qorString DefImExVocabulary::cCcsAxis2ndName("axis_2_name");
const qorString DefImExVocabulary::cCcsAxis2ndAbbr("axis_2_abbrev");
const qorString DefImExVocabulary::cCcsAxis2ndIdx("axis_2_idx");
const qorString DefImExVocabulary::cCcsAxis2ndUnit("axis_2_unit");
// The text desc recurs in the other record kinds under constants of their own. The last name alone
// therefore does not tell whose description it is; only the whole path does.
const qorString DefImExVocabulary::cCcsDesc("desc");
const qorString DefImExVocabulary::cCrsList("crs_list");
const qorString DefImExVocabulary::cCrs("crs");
// Same text as cCartCoordSystem but another role: here it is a field inside crs, there the record
// inside cart_coord_system_list. The ellipsoid and prime_meridian fields double their record tags
// in the same way.
const qorString DefImExVocabulary::cCrsCartCoordSys("cart_coord_system");
const qorString DefImExVocabulary::cCrsElli("ellipsoid");
// The field is spelt map_proj while the record is map_projection, so cCrsMapProj and
// cMapProjection cannot stand in for each other, although the other doubled names have equal
// texts.
const qorString DefImExVocabulary::cCrsMapProj("map_proj");
const qorString DefImExVocabulary::cCrsPrimeMer("prime_meridian");
const qorString DefImExVocabulary::cCrsProjConv("proj_conv");
const qorString DefImExVocabulary::cCrsDesc("desc");
const qorString DefImExVocabulary::cEllipsoidList("ellipsoid_list");
const qorString DefImExVocabulary::cEllipsoid("ellipsoid");
const qorString DefImExVocabulary::cElliEqRad("equator_radius");
const qorString DefImExVocabulary::cElliPoleRad("pole_radius");
// The reciprocal flattening follows from the radii as a / (a - b): 300 and 299 give 300. For a
// sphere the difference is 0 and there is no finite value, so this field cannot replace the pole
// radius in each case.
const qorString DefImExVocabulary::cElliReciFlat("reciproc_flattening");
const qorString DefImExVocabulary::cElliDesc("desc");
const qorString DefImExVocabulary::cMapProjectionList("map_projection_list");
const qorString DefImExVocabulary::cMapProjection("map_projection");
const qorString DefImExVocabulary::cMpAzimuth("azimuth");
const qorString DefImExVocabulary::cMpSkew("skew");
const qorString DefImExVocabulary::cMpLatOrigin("lat_origin");
const qorString DefImExVocabulary::cMpLonOrigin("lon_origin");
// The texts of the four bounds are repeated for trans3d in cTrBoundEast to cTrBoundWest. The two
// sets are separate constants, so a change here leaves the transformation tags as they are.
const qorString DefImExVocabulary::cMpBoundEast("bound_east");
const qorString DefImExVocabulary::cMpBoundNorth("bound_north");
const qorString DefImExVocabulary::cMpBoundSouth("bound_south");
const qorString DefImExVocabulary::cMpBoundWest("bound_west");
const qorString DefImExVocabulary::cMpFalseEasting("false_easting");
const qorString DefImExVocabulary::cMpFalseNorthing("false_northing");
const qorString DefImExVocabulary::cMpScale("scale");
const qorString DefImExVocabulary::cMpDesc("desc");
const qorString DefImExVocabulary::cPrimeMeridianList("prime_meridian_list");
const qorString DefImExVocabulary::cPrimeMeridian("prime_meridian");
const qorString DefImExVocabulary::cPmLon("lon");
const qorString DefImExVocabulary::cPmDesc("desc");
const qorString DefImExVocabulary::cTrList("trans3d_list");
const qorString DefImExVocabulary::cTr("trans3d");
// The three ids of a transformation are fields with paths of their own, its own id and those of
// the source and target reference systems. They are not to be confused with cAttrEpsg, which has
// no path.
const qorString DefImExVocabulary::cTrTransEpsgId("trans_epsg");
const qorString DefImExVocabulary::cTrCrsSrcEpsgId("crs_src_epsg");
const qorString DefImExVocabulary::cTrCrsTrgEpsgId("crs_trg_epsg");
const qorString DefImExVocabulary::cTrAccuracy("accuracy");
const qorString DefImExVocabulary::cTrIsReversible("is_reversible");
const qorString DefImExVocabulary::cTrBoundEast("bound_east");
const qorString DefImExVocabulary::cTrBoundNorth("bound_north");
const qorString DefImExVocabulary::cTrBoundSouth("bound_south");
const qorString DefImExVocabulary::cTrBoundWest("bound_west");
// The code is part of the tag text. The codes run from 8605 to 8611 without a gap but then jump to
// 8617, 8618 and 8667, so the tags cannot be made by counting up from the first.
const qorString DefImExVocabulary::cTrOp8605("op8605");
const qorString DefImExVocabulary::cTrOp8606("op8606");
const qorString DefImExVocabulary::cTrOp8607("op8607");
const qorString DefImExVocabulary::cTrOp8608("op8608");
const qorString DefImExVocabulary::cTrOp8609("op8609");
const qorString DefImExVocabulary::cTrOp8610("op8610");
const qorString DefImExVocabulary::cTrOp8611("op8611");
const qorString DefImExVocabulary::cTrOp8617("op8617");
const qorString DefImExVocabulary::cTrOp8618("op8618");
const qorString DefImExVocabulary::cTrOp8667("op8667");
const qorString DefImExVocabulary::cTrDesc("desc");
// Notations of an angle, used as the last level of a path. Azimuth and skew are paired with dms,
// the origins, bounds and the meridian's longitude with dmsh; rad is the second form of them all.
const qorString DefImExVocabulary::cDMS("dms");
const qorString DefImExVocabulary::cDMSH("dmsh");
const qorString DefImExVocabulary::cRAD("rad");
const qorString DefImExVocabulary::cStern("*");

// These letters are values in exchanged data, not display text, so changing one changes what
// existing data means. Note that delete is r, not d.
const qorString DefImExVocabulary::modeCreate("c");
const qorString DefImExVocabulary::modeUpdate("u");
const qorString DefImExVocabulary::modeDelete("r");
// Not a letter, so it cannot be mixed up with one of the three real modes.
const qorString DefImExVocabulary::modeErr("?");

// The formats take their arguments by position: tag, EPSG number, then the mode. Number and order
// of the placeholders must stay in step with the callers, as a printf-style format does not check
// them. For crs, 4326 and u the text begins "ERR <crs> EPSG 4326".
const qorString DefImExVocabulary::err1Fmt("ERR <%s> EPSG %d : vorhanden, nur Mode='%s' moeglich!");
const qorString DefImExVocabulary::err2Fmt("ERR <%s> EPSG %d : Ungueltiger Mode '%s'");
// Only 0 is ruled out by the wording; %d prints a negative id with its sign. This format has no
// third placeholder, unlike the two before it.
const qorString DefImExVocabulary::err3Fmt("ERR <%s> EPSG %d : Ungueltige EPSG-ID (muss != 0 sein!)");
// Takes four arguments, two texts after the tag and the number.
const qorString DefImExVocabulary::err4Fmt("ERR Bei <%s> EPSG %d : Ist '%s' '%s' definiert");
// Breaks the pattern of the others: there is no EPSG number, and the value comes first and the tag
// second. Swapped arguments would still print, but with a misleading message.
const qorString DefImExVocabulary::err6Fmt("ERR Ungueltiger Wert '%s' im Tag '%s'");

// The leading number is the count of names that follow, here 3 for pelvane,
// cart_coord_system_list, cart_coord_system. Number and list have to be changed together. A path
// of 3 names ends at the record, a longer one at something inside it.
const qorArray<qorString> DefImExVocabulary::tCc(3, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem);
const qorArray<qorString> DefImExVocabulary::tCcAxis1stAbbr(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                            &cCcsAxis1stAbbr);
// Reads as pelvane, cart_coord_system_list, cart_coord_system, axis_1_idx: the record path with
// one field name added, hence 4.
const qorArray<qorString> DefImExVocabulary::tCcAxis1stIdx(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                           &cCcsAxis1stIdx);
const qorArray<qorString> DefImExVocabulary::tCcAxis1stName(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                            &cCcsAxis1stName);
const qorArray<qorString> DefImExVocabulary::tCcAxis1stUnit(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                            &cCcsAxis1stUnit);
const qorArray<qorString> DefImExVocabulary::tCcAxis2ndAbbr(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                            &cCcsAxis2ndAbbr);
const qorArray<qorString> DefImExVocabulary::tCcAxis2ndIdx(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                           &cCcsAxis2ndIdx);
const qorArray<qorString> DefImExVocabulary::tCcAxis2ndName(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                            &cCcsAxis2ndName);
const qorArray<qorString> DefImExVocabulary::tCcAxis2ndUnit(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem,
                                                            &cCcsAxis2ndUnit);
const qorArray<qorString> DefImExVocabulary::tCcDesc(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem, &cCcsDesc);
const qorArray<qorString> DefImExVocabulary::tCcDim(4, &cPelvane, &cCartCoordSystemList, &cCartCoordSystem, &cCcsDim);

const qorArray<qorString> DefImExVocabulary::tCrs(3, &cPelvane, &cCrsList, &cCrs);
// The last name is the field's constant, not the record's. This path has 4 levels and ends inside
// a crs, whereas tCc has 3 and ends at the system's own record.
const qorArray<qorString> DefImExVocabulary::tCrsCartCoordSys(4, &cPelvane, &cCrsList, &cCrs, &cCrsCartCoordSys);
const qorArray<qorString> DefImExVocabulary::tCrsDesc(4, &cPelvane, &cCrsList, &cCrs, &cCrsDesc);
// Leads to the ellipsoid entry within a crs: pelvane, crs_list, crs, ellipsoid. The ellipsoid's
// own record is tElli, by way of ellipsoid_list; the equal last name makes the two easy to
// confuse.
const qorArray<qorString> DefImExVocabulary::tCrsElli(4, &cPelvane, &cCrsList, &cCrs, &cCrsElli);
const qorArray<qorString> DefImExVocabulary::tCrsMapProj(4, &cPelvane, &cCrsList, &cCrs, &cCrsMapProj);
const qorArray<qorString> DefImExVocabulary::tCrsPrimeMer(4, &cPelvane, &cCrsList, &cCrs, &cCrsPrimeMer);
const qorArray<qorString> DefImExVocabulary::tCrsProjConv(4, &cPelvane, &cCrsList, &cCrs, &cCrsProjConv);

const qorArray<qorString> DefImExVocabulary::tElli(3, &cPelvane, &cEllipsoidList, &cEllipsoid);
const qorArray<qorString> DefImExVocabulary::tElliDesc(4, &cPelvane, &cEllipsoidList, &cEllipsoid, &cElliDesc);
// The numbers of an ellipsoid end at the field itself, at level 4, with no notation level below as
// angles have.
const qorArray<qorString> DefImExVocabulary::tElliEqRad(4, &cPelvane, &cEllipsoidList, &cEllipsoid, &cElliEqRad);
const qorArray<qorString> DefImExVocabulary::tElliPoleRad(4, &cPelvane, &cEllipsoidList, &cEllipsoid, &cElliPoleRad);
const qorArray<qorString> DefImExVocabulary::tElliReciFlat(4, &cPelvane, &cEllipsoidList, &cEllipsoid, &cElliReciFlat);

const qorArray<qorString> DefImExVocabulary::tMp(3, &cPelvane, &cMapProjectionList, &cMapProjection);
// An angle has two paths which differ in the last level only, one per notation. The field tag
// itself has no path of its own, so each reader has to choose a notation. Azimuth uses dms here,
// not dmsh.
const qorArray<qorString> DefImExVocabulary::tMpAzim_dms(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                         &cMpAzimuth, &cDMS);
const qorArray<qorString> DefImExVocabulary::tMpAzim_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                         &cMpAzimuth, &cRAD);
// The letters after tMp shorten the field: BE is bound_east, and BN, BS and BW follow suit. The
// bounds use dmsh beside rad.
const qorArray<qorString> DefImExVocabulary::tMpBE_dmsh(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                        &cMpBoundEast, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tMpBE_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                       &cMpBoundEast, &cRAD);
const qorArray<qorString> DefImExVocabulary::tMpBN_dmsh(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                        &cMpBoundNorth, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tMpBN_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                       &cMpBoundNorth, &cRAD);
const qorArray<qorString> DefImExVocabulary::tMpBS_dmsh(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                        &cMpBoundSouth, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tMpBS_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                       &cMpBoundSouth, &cRAD);
const qorArray<qorString> DefImExVocabulary::tMpBW_dmsh(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                        &cMpBoundWest, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tMpBW_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                       &cMpBoundWest, &cRAD);
const qorArray<qorString> DefImExVocabulary::tMpDesc(4, &cPelvane, &cMapProjectionList, &cMapProjection, &cMpDesc);
// False easting and northing are not angles, so a single path of 4 levels is enough.
const qorArray<qorString> DefImExVocabulary::tMpFE(4, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                   &cMpFalseEasting);
const qorArray<qorString> DefImExVocabulary::tMpFN(4, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                   &cMpFalseNorthing);
// The origins follow the bounds in using dmsh, unlike azimuth and skew of the same record.
const qorArray<qorString> DefImExVocabulary::tMpLatOri_dmsh(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                            &cMpLatOrigin, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tMpLatOri_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                           &cMpLatOrigin, &cRAD);
const qorArray<qorString> DefImExVocabulary::tMpLonOri_dmsh(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                            &cMpLonOrigin, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tMpLonOri_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection,
                                                           &cMpLonOrigin, &cRAD);
const qorArray<qorString> DefImExVocabulary::tMpScale(4, &cPelvane, &cMapProjectionList, &cMapProjection, &cMpScale);
// Like the azimuth, the skew is paired with dms; copying a neighbouring dmsh path for a new field
// would give a tag that does not match.
const qorArray<qorString> DefImExVocabulary::tMpSkew_dms(5, &cPelvane, &cMapProjectionList, &cMapProjection, &cMpSkew,
                                                         &cDMS);
const qorArray<qorString> DefImExVocabulary::tMpSkew_rad(5, &cPelvane, &cMapProjectionList, &cMapProjection, &cMpSkew,
                                                         &cRAD);

// The record path; the constant is distinct from tCrsPrimeMer, which names the meridian inside a
// crs.
const qorArray<qorString> DefImExVocabulary::tPm(3, &cPelvane, &cPrimeMeridianList, &cPrimeMeridian);
const qorArray<qorString> DefImExVocabulary::tPmDesc(4, &cPelvane, &cPrimeMeridianList, &cPrimeMeridian, &cPmDesc);
// The longitude is the one angle of a meridian, so it has the two notation paths while desc has
// one.
const qorArray<qorString> DefImExVocabulary::tPmLon_dmsh(5, &cPelvane, &cPrimeMeridianList, &cPrimeMeridian, &cPmLon,
                                                         &cDMSH);
const qorArray<qorString> DefImExVocabulary::tPmLon_rad(5, &cPelvane, &cPrimeMeridianList, &cPrimeMeridian, &cPmLon,
                                                        &cRAD);

const qorArray<qorString> DefImExVocabulary::tTrAccuracy(4, &cPelvane, &cTrList, &cTr, &cTrAccuracy);
// Same field texts and notations as the bounds of a map projection, but under trans3d_list and
// trans3d, so the two differ from the second level on.
const qorArray<qorString> DefImExVocabulary::tTrBoundEast_dmsh(5, &cPelvane, &cTrList, &cTr, &cTrBoundEast, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tTrBoundEast_rad(5, &cPelvane, &cTrList, &cTr, &cTrBoundEast, &cRAD);
const qorArray<qorString> DefImExVocabulary::tTrBoundNorth_dmsh(5, &cPelvane, &cTrList, &cTr, &cTrBoundNorth, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tTrBoundNorth_rad(5, &cPelvane, &cTrList, &cTr, &cTrBoundNorth, &cRAD);
const qorArray<qorString> DefImExVocabulary::tTrBoundSouth_dmsh(5, &cPelvane, &cTrList, &cTr, &cTrBoundSouth, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tTrBoundSouth_rad(5, &cPelvane, &cTrList, &cTr, &cTrBoundSouth, &cRAD);
const qorArray<qorString> DefImExVocabulary::tTrBoundWest_dmsh(5, &cPelvane, &cTrList, &cTr, &cTrBoundWest, &cDMSH);
const qorArray<qorString> DefImExVocabulary::tTrBoundWest_rad(5, &cPelvane, &cTrList, &cTr, &cTrBoundWest, &cRAD);
// Source and target differ in one name only. Mixing them up would still give a valid path, to the
// id of the wrong reference system.
const qorArray<qorString> DefImExVocabulary::tTrCrsSrcEpsgId(4, &cPelvane, &cTrList, &cTr, &cTrCrsSrcEpsgId);
const qorArray<qorString> DefImExVocabulary::tTrCrsTrgEpsgId(4, &cPelvane, &cTrList, &cTr, &cTrCrsTrgEpsgId);
const qorArray<qorString> DefImExVocabulary::tTrDesc(4, &cPelvane, &cTrList, &cTr, &cTrDesc);
const qorArray<qorString> DefImExVocabulary::tTrIsReversible(4, &cPelvane, &cTrList, &cTr, &cTrIsReversible);
// The operation values sit directly under trans3d, one tag per code, rather than in a list with a
// code attribute. A new code needs both a name and a path.
const qorArray<qorString> DefImExVocabulary::tTrOp8605(4, &cPelvane, &cTrList, &cTr, &cTrOp8605);
const qorArray<qorString> DefImExVocabulary::tTrOp8606(4, &cPelvane, &cTrList, &cTr, &cTrOp8606);
const qorArray<qorString> DefImExVocabulary::tTrOp8607(4, &cPelvane, &cTrList, &cTr, &cTrOp8607);
const qorArray<qorString> DefImExVocabulary::tTrOp8608(4, &cPelvane, &cTrList, &cTr, &cTrOp8608);
const qorArray<qorString> DefImExVocabulary::tTrOp8609(4, &cPelvane, &cTrList, &cTr, &cTrOp8609);
const qorArray<qorString> DefImExVocabulary::tTrOp8610(4, &cPelvane, &cTrList, &cTr, &cTrOp8610);
const qorArray<qorString> DefImExVocabulary::tTrOp8611(4, &cPelvane, &cTrList, &cTr, &cTrOp8611);
const qorArray<qorString> DefImExVocabulary::tTrOp8617(4, &cPelvane, &cTrList, &cTr, &cTrOp8617);
const qorArray<qorString> DefImExVocabulary::tTrOp8618(4, &cPelvane, &cTrList, &cTr, &cTrOp8618);
const qorArray<qorString> DefImExVocabulary::tTrOp8667(4, &cPelvane, &cTrList, &cTr, &cTrOp8667);
const qorArray<qorString> DefImExVocabulary::tTrTransEpsgId(4, &cPelvane, &cTrList, &cTr, &cTrTransEpsgId);
// Despite its name this is the record path of trans3d, the counterpart of tCrs or tElli; it has 3
// levels and ends at no parameter.
const qorArray<qorString> DefImExVocabulary::tTwParam(3, &cPelvane, &cTrList, &cTr);

// The second vocabulary shares no constant with the first, even where texts such as lat_origin,
// skew or scale are equal, so each format can change alone.
const qorString LdpListVocabulary::cLdpDef("ldp_def");
const qorString LdpListVocabulary::cLdpDesc("desc");
const qorString LdpListVocabulary::cLdpList("ldp_list");
const qorString LdpListVocabulary::cLdp("ldp");
const qorString LdpListVocabulary::cLdpAttrVersion("version");
const qorString LdpListVocabulary::cLdpAttrId("id");
const qorString LdpListVocabulary::cLdpAbbrev("abbrev");
// The datum, ellipsoid, meridian, projection and unit tags end in _epsg, while the crs record of
// the first vocabulary uses plain tags such as ellipsoid.
const qorString LdpListVocabulary::cLdpDatumEpsg("datum_epsg");
const qorString LdpListVocabulary::cLdpElliEpsg("elli_epsg");
const qorString LdpListVocabulary::cLdpPrimeMerEpsg("prime_mer_epsg");
const qorString LdpListVocabulary::cLdpProjConvEpsg("proj_conv_epsg");
const qorString LdpListVocabulary::cLdpUnitEpsg("unit_epsg");
const qorString LdpListVocabulary::cLdpLatOrigin("lat_origin");
const qorString LdpListVocabulary::cLdpLonOrigin("lon_origin");
const qorString LdpListVocabulary::cLdpParNorth("par_north");
const qorString LdpListVocabulary::cLdpParSouth("par_south");
const qorString LdpListVocabulary::cLdpAzimuth("azimuth");
const qorString LdpListVocabulary::cLdpSkew("skew");
// Limits are named by smallest and largest latitude and longitude here, not by compass direction
// as bound_north and its like in the first vocabulary.
const qorString LdpListVocabulary::cLdpLatMin("lat_min");
const qorString LdpListVocabulary::cLdpLatMax("lat_max");
const qorString LdpListVocabulary::cLdpLonMin("lon_min");
const qorString LdpListVocabulary::cLdpLonMax("lon_max");
const qorString LdpListVocabulary::cLdpFalseEasting("false_easting");
const qorString LdpListVocabulary::cLdpFalseNorthing("false_northing");
const qorString LdpListVocabulary::cLdpScale("scale");
const qorString LdpListVocabulary::cLdpRatio("ratio");
const qorString LdpListVocabulary::cLdpAngle("angle");
const qorString LdpListVocabulary::cLdpAngleDeg("angle_deg");
const qorString LdpListVocabulary::cLdpDeg("deg");
// The min of an angle given in deg, min and sec; it has nothing to do with lat_min and lon_min.
const qorString LdpListVocabulary::cLdpMin("min");
const qorString LdpListVocabulary::cLdpSec("sec");
const qorString LdpListVocabulary::cLdpAngleRad("angle_rad");
const qorString LdpListVocabulary::cLdpHemLat("hem_lat");
const qorString LdpListVocabulary::cLdpHemLon("hem_lon");
// Takes the place of a field name at the fourth level of the angle and hemisphere paths, so that
// these need not be repeated for each angle field.
const qorString LdpListVocabulary::cLdpStern("*");

const qorArray<qorString> LdpListVocabulary::tLdp(3, &cLdpDef, &cLdpList, &cLdp);
const qorArray<qorString> LdpListVocabulary::tLdpAbbrev(4, &cLdpDef, &cLdpList, &cLdp, &cLdpAbbrev);
const qorArray<qorString> LdpListVocabulary::tLdpAzimuth(4, &cLdpDef, &cLdpList, &cLdp, &cLdpAzimuth);
const qorArray<qorString> LdpListVocabulary::tLdpDatumEpsg(4, &cLdpDef, &cLdpList, &cLdp, &cLdpDatumEpsg);
const qorArray<qorString> LdpListVocabulary::tLdpDesc(4, &cLdpDef, &cLdpList, &cLdp, &cLdpDesc);
const qorArray<qorString> LdpListVocabulary::tLdpElliEpsg(4, &cLdpDef, &cLdpList, &cLdp, &cLdpElliEpsg);
const qorArray<qorString> LdpListVocabulary::tLdpFE(4, &cLdpDef, &cLdpList, &cLdp, &cLdpFalseEasting);
const qorArray<qorString> LdpListVocabulary::tLdpFN(4, &cLdpDef, &cLdpList, &cLdp, &cLdpFalseNorthing);
const qorArray<qorString> LdpListVocabulary::tLdpLatMax(4, &cLdpDef, &cLdpList, &cLdp, &cLdpLatMax);
const qorArray<qorString> LdpListVocabulary::tLdpLatMin(4, &cLdpDef, &cLdpList, &cLdp, &cLdpLatMin);
// Ends at the field itself. The value lies deeper and is described by the star paths below, so
// this path tells which angle is meant and those tell how it is written.
const qorArray<qorString> LdpListVocabulary::tLdpLatOri(4, &cLdpDef, &cLdpList, &cLdp, &cLdpLatOrigin);
const qorArray<qorString> LdpListVocabulary::tLdpLonMax(4, &cLdpDef, &cLdpList, &cLdp, &cLdpLonMax);
const qorArray<qorString> LdpListVocabulary::tLdpLonMin(4, &cLdpDef, &cLdpList, &cLdp, &cLdpLonMin);
const qorArray<qorString> LdpListVocabulary::tLdpLonOri(4, &cLdpDef, &cLdpList, &cLdp, &cLdpLonOrigin);
const qorArray<qorString> LdpListVocabulary::tLdpParNorth(4, &cLdpDef, &cLdpList, &cLdp, &cLdpParNorth);
const qorArray<qorString> LdpListVocabulary::tLdpParSouth(4, &cLdpDef, &cLdpList, &cLdp, &cLdpParSouth);
const qorArray<qorString> LdpListVocabulary::tLdpPrimeMerEpsg(4, &cLdpDef, &cLdpList, &cLdp, &cLdpPrimeMerEpsg);
const qorArray<qorString> LdpListVocabulary::tLdpProjConvEpsg(4, &cLdpDef, &cLdpList, &cLdp, &cLdpProjConvEpsg);
const qorArray<qorString> LdpListVocabulary::tLdpRatio(4, &cLdpDef, &cLdpList, &cLdp, &cLdpRatio);
const qorArray<qorString> LdpListVocabulary::tLdpScale(4, &cLdpDef, &cLdpList, &cLdp, &cLdpScale);
const qorArray<qorString> LdpListVocabulary::tLdpSkew(4, &cLdpDef, &cLdpList, &cLdp, &cLdpSkew);
const qorArray<qorString> LdpListVocabulary::tLdpUnitEpsg(4, &cLdpDef, &cLdpList, &cLdp, &cLdpUnitEpsg);
// For a latitude of origin the star stands where lat_origin does: ldp_def, ldp_list, ldp,
// lat_origin, angle, angle_deg. The star counts as a level, which makes 6.
const qorArray<qorString> LdpListVocabulary::tLdpAngleDeg(6, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpAngle,
                                                          &cLdpAngleDeg);
// Alternative to angle_deg at the same level; no path goes below it, whereas angle_deg is split
// into three parts.
const qorArray<qorString> LdpListVocabulary::tLdpAngleRad(6, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpAngle,
                                                          &cLdpAngleRad);
// One of three parts at level 7, with tLdpAngleDegMin and tLdpAngleDegSec. Together they make one
// angle: 12, 30 and 36 are 12 + 30/60 + 36/3600 = 12.51 degrees.
const qorArray<qorString> LdpListVocabulary::tLdpAngleDegDeg(7, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpAngle,
                                                             &cLdpAngleDeg, &cLdpDeg);
// The hemisphere tag is a sibling of angle, not a child of it, hence 5 levels. Latitude and
// longitude have separate tags, although the star leaves the field open.
const qorArray<qorString> LdpListVocabulary::tLdpHemLat(5, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpHemLat);
const qorArray<qorString> LdpListVocabulary::tLdpHemLon(5, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpHemLon);
const qorArray<qorString> LdpListVocabulary::tLdpAngleDegMin(7, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpAngle,
                                                             &cLdpAngleDeg, &cLdpMin);
const qorArray<qorString> LdpListVocabulary::tLdpAngleDegSec(7, &cLdpDef, &cLdpList, &cLdp, &cLdpStern, &cLdpAngle,
                                                             &cLdpAngleDeg, &cLdpSec);
const qorArray<qorString> LdpListVocabulary::tLdpDef(1, &cLdpDef);
// Uses the same name constant as tLdpDesc but ends at level 2: this is the description of the
// whole document, the other that of a single ldp.
const qorArray<qorString> LdpListVocabulary::tLdpDefDesc(2, &cLdpDef, &cLdpDesc);
// Stops at the list, above the records; tLdp adds the one level that leads to a record.
const qorArray<qorString> LdpListVocabulary::tLdpList(2, &cLdpDef, &cLdpList);

}  // namespace CRS
