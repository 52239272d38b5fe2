/*
 * Holds one fixed table that ties a four-character file type to its extension and, for some types,
 * to a second name. The rows are built once and each caller gets a pointer to the same writable
 * array, so a change made through it is seen by the others. A reader walks the rows until it meets
 * type 0.
 */
#include "app/frame/winmain.h"
#include "fourcc.h"

namespace {

// The array reference of five takes exactly four characters and the closing null, so a shorter
// type has to be padded with a blank, as in "PCX ".
constexpr TbxFileTypeEntry entry(const char (&type)[5], const char* extension, const char* alternative = "") {
  TbxFileTypeEntry e{};
  e.type = plat::fourcc(type);
  // The entry starts zeroed, so a short extension is followed by zeros; XKDIMAGE uses all eight
  // places.
  for (int i = 0; extension[i] && i < 8; ++i) e.extension[i] = extension[i];
  for (int i = 0; alternative[i] && i < 11; ++i) e.alternativeName[i] = alternative[i];
  return e;
}

}  // namespace

TbxFileTypeEntry* file_type_table() {
  // The extra row is the closing entry: a new type needs kFileTypeCount raised with it. TXT stands
  // in two rows, and a search by extension from the top meets TEXT before JCST.
  static TbxFileTypeEntry table[kFileTypeCount + 1] = {
      entry("RIFF", "RIF", "RIFF"),      entry("TIFF", "TIF", "TIFF"),    entry("PNGf", "PNG"),
      entry("PCX ", "PCX"),              entry("BMP ", "BMP"),            entry("TPIC", "TGA"),
      entry("GIFf", "GIF"),              entry("KWPB", "BRS"),            entry("KWPF", "FRS", "selections"),
      entry("KWPP", "PAP", "papers"),    entry("EPSF", "EPS", "EPSF"),    entry("KWSE", "SSK"),
      entry("LWFN", "PFB"),              entry("KWST", "SET", "colors"),  entry("KWBL", "BLK"),
      entry("TEXT", "TXT"),              entry("EPSI", "EPI"),            entry("8BAM", "8BA"),
      entry("8BEM", "8BE"),              entry("8BFM", "8BF"),            entry("8BPI", "8BP"),
      entry("8EFF", "EFF"),              entry("8BPS", "PSD"),            entry("PICD", "POR", "portfolio"),
      entry("PCST", "PCS"),              entry("KWFS", "FRM", "looks"),   entry("KWGZ", "GRD", "gradients"),
      entry("KWWZ", "WEV", "weaves"),    entry("KWLZ", "LIT"),            entry("KWIZ", "IFC"),
      entry("AVI ", "AVI"),              entry("JPEG", "JPG", "JPEG"),    entry("J4SD", "SSD", "scripts"),
      entry("PYRA", "PYR"),              entry("ARTF", "ART"),            entry("PATL", "PTL", "patterns"),
      entry("NOZL", "NZL", "nozzles"),   entry("rsrc", "RSR"),            entry("ART5", "AI"),
      entry("ARPI", "ARP"),              entry("PALF", "PAL"),            entry("HTML", "HTM", "HTML"),
      entry("MooV", "MOV"),              entry("prof", "ICC"),            entry("prf2", "ICP"),
      entry("prf3", "ICM"),              entry("prf4", "CC"),             entry("MSWT", "MSW"),
      entry("SCRT", "MXS"),   entry("RORO", "PRE", "presets"), entry("CPKS", "PKS"),
      entry("XKD ", "XKDIMAGE"),         entry("BWS ", "BWS"),            entry("PICT", "PCT"),
      entry("SKTP", "SKTP", "sketchpad"),
      // The shortcut set files and the colour-set text files: without rows of their own, their
      // dialogs could name no extension for them and offered every file.
      entry("CBKS", "BKS"),              entry("JCST", "TXT"),
      TbxFileTypeEntry{},
  };
  return table;
}
