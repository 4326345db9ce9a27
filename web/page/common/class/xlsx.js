// A table as a spreadsheet file (.xlsx: Office Open XML, a zip of XML
// parts), for the spreadsheet programs that do not read a CSV's UTF-8 by
// default: LibreOffice Calc opens a CSV as Western text whatever its
// byte-order mark, and garbles every accented name.  Its text is UTF-8 by
// the format's own rule, so there is no encoding to guess.  The smallest
// file that the spreadsheet programs open: one sheet, its strings shared,
// a bold first row; the zip's entries stored (not compressed), dated
// 1980-01-01 so that the same table makes the same bytes.

const main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const packageRels = 'http://schemas.openxmlformats.org/package/2006/relationships';
const officeRels = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const xmlHead = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const notXml = /[\0-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

// A text as XML character data: the markup's own characters escaped, and
// what XML 1.0 cannot hold at all (control characters, a lone half of a
// surrogate pair) as U+FFFD, so that a name pasted with anything in it
// still makes a file that opens.
/** @param {string} text */
function xmlText(text) {
  return text.replace(/[&<>"]/g, (mark) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[mark] ?? '')
    .replace(notXml, '\ufffd');
}

// A column's letters: 0 is A, 25 Z, 26 AA.
/** @param {number} index */
function columnName(index) {
  let name = '';
  for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
    name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
  }
  return name;
}

// The sheet's XML and its shared strings: a number as a number, a text
// as an index into the strings; an empty cell left out; each column as
// wide as its longest text (to a limit), so that names and codes show.
/** @param {(string | number)[][]} lines */
function sheetParts(lines) {
  /** @type {Map<string, number>} */
  const shared = new Map();
  const widths = /** @type {number[]} */ ([]);
  let uses = 0;
  const rows = lines.map((line, r) => {
    const cells = line.map((value, c) => {
      const text = String(value);
      widths[c] = Math.max(widths[c] ?? 8, Math.min(60, [...text].length + 2));
      if (text === '') {
        return '';
      }
      const at = columnName(c) + (r + 1);
      const style = r === 0 ? ' s="1"' : '';
      if (typeof value === 'number' && Number.isFinite(value)) {
        return `<c r="${at}"${style}><v>${value}</v></c>`;
      }
      if (!shared.has(text)) {
        shared.set(text, shared.size);
      }
      uses++;
      return `<c r="${at}"${style} t="s"><v>${shared.get(text)}</v></c>`;
    });
    return `<row r="${r + 1}">${cells.join('')}</row>`;
  });
  const cols = widths.map((width, c) => `<col min="${c + 1}" max="${c + 1}" width="${width}" customWidth="1"/>`);
  const sheet = `${xmlHead}<worksheet xmlns="${main}">` +
    (cols.length === 0 ? '' : `<cols>${cols.join('')}</cols>`) +
    `<sheetData>${rows.join('')}</sheetData></worksheet>`;
  const strings = `${xmlHead}<sst xmlns="${main}" count="${uses}" uniqueCount="${shared.size}">` +
    [...shared.keys()].map((text) => `<si><t xml:space="preserve">${xmlText(text)}</t></si>`).join('') + '</sst>';
  return {sheet, strings};
}

// The parts of a workbook of one sheet, named sheet (its tab's name).
/**
 * @param {(string | number)[][]} lines
 * @param {string} name
 * @returns {[string, string][]} each part's path in the zip and its text
 */
function workbookParts(lines, name) {
  const {sheet, strings} = sheetParts(lines);
  const type = 'application/vnd.openxmlformats-officedocument.spreadsheetml';
  // A sheet's name: at most 31 characters, none of []:*?/\.
  const tab = xmlText(name.replace(/[[\]:*?/\\]/g, ' ').slice(0, 31).trim() || 'Sheet1');
  return [
    ['[Content_Types].xml', `${xmlHead}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      `<Override PartName="/xl/workbook.xml" ContentType="${type}.sheet.main+xml"/>` +
      `<Override PartName="/xl/worksheets/sheet1.xml" ContentType="${type}.worksheet+xml"/>` +
      `<Override PartName="/xl/sharedStrings.xml" ContentType="${type}.sharedStrings+xml"/>` +
      `<Override PartName="/xl/styles.xml" ContentType="${type}.styles+xml"/></Types>`],
    ['_rels/.rels', `${xmlHead}<Relationships xmlns="${packageRels}"><Relationship Id="rId1" ` +
      `Type="${officeRels}/officeDocument" Target="xl/workbook.xml"/></Relationships>`],
    ['xl/workbook.xml', `${xmlHead}<workbook xmlns="${main}" xmlns:r="${officeRels}"><sheets>` +
      `<sheet name="${tab}" sheetId="1" r:id="rId1"/></sheets></workbook>`],
    ['xl/_rels/workbook.xml.rels', `${xmlHead}<Relationships xmlns="${packageRels}">` +
      `<Relationship Id="rId1" Type="${officeRels}/worksheet" Target="worksheets/sheet1.xml"/>` +
      `<Relationship Id="rId2" Type="${officeRels}/sharedStrings" Target="sharedStrings.xml"/>` +
      `<Relationship Id="rId3" Type="${officeRels}/styles" Target="styles.xml"/></Relationships>`],
    ['xl/styles.xml', `${xmlHead}<styleSheet xmlns="${main}">` +
      '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>' +
      '<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>' +
      '<fills count="2"><fill><patternFill patternType="none"/></fill>' +
      '<fill><patternFill patternType="gray125"/></fill></fills>' +
      '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>' +
      '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
      '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>' +
      '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>' +
      '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>'],
    ['xl/worksheets/sheet1.xml', sheet],
    ['xl/sharedStrings.xml', strings],
  ];
}

/** @type {Uint32Array | null} */
let crcTable = null;

// The zip's check of an entry: CRC-32 (IEEE 802.3, as zip and PNG use).
/** @param {Uint8Array} bytes */
export function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      }
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// Files as a zip, each entry stored: its local header and data, then the
// central directory and its end.  Its sizes fit the zip's 32 bits for
// any class table (a few hundred KiB at most).
/** @param {[string, string][]} files */
export function zipOf(files) {
  const day = (1 << 5) | 1; // 1980-01-01, in the zip's DOS form
  /** @type {Uint8Array[]} */
  const chunks = [];
  /** @type {Uint8Array[]} */
  const central = [];
  let offset = 0;
  for (const [path, text] of files) {
    const name = utf8(path);
    const data = utf8(text);
    const crc = crc32(data);
    // version needed 2.0, UTF-8 names (bit 11), stored, time 0, the day
    /** @type {[number, number][]} */
    const common = [[20, 2], [0x0800, 2], [0, 2], [0, 2], [day, 2], [crc, 4], [data.length, 4], [data.length, 4],
      [name.length, 2], [0, 2]];
    const local = bytesOf([[0x04034b50, 4], ...common]);
    chunks.push(local, name, data);
    central.push(bytesOf([[0x02014b50, 4], [20, 2], ...common, [0, 2], [0, 2], [0, 2], [0, 4], [offset, 4]]), name);
    offset += local.length + name.length + data.length;
  }
  const size = central.reduce((sum, chunk) => sum + chunk.length, 0);
  const end = bytesOf([[0x06054b50, 4], [0, 2], [0, 2], [files.length, 2], [files.length, 2], [size, 4],
    [offset, 4], [0, 2]]);
  const all = new Uint8Array(offset + size + end.length);
  let at = 0;
  for (const chunk of [...chunks, ...central, end]) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

// A text's UTF-8 bytes (its lone surrogates already replaced by xmlText).
/** @param {string} text */
function utf8(text) {
  /** @type {number[]} */
  const bytes = [];
  for (const character of text) {
    const c = /** @type {number} */ (character.codePointAt(0));
    if (c < 0x80) {
      bytes.push(c);
    } else if (c < 0x800) {
      bytes.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
    } else {
      bytes.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 0x3f), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
    }
  }
  return Uint8Array.from(bytes);
}

// Little-endian fields, each [value, bytes].
/** @param {[number, number][]} fields */
function bytesOf(fields) {
  const bytes = new Uint8Array(fields.reduce((sum, [, size]) => sum + size, 0));
  let at = 0;
  for (const [value, size] of fields) {
    for (let k = 0; k < size; k++) {
      bytes[at++] = (value / 2 ** (8 * k)) & 0xff;
    }
  }
  return bytes;
}

// A table (its first line the headings) as the bytes of an .xlsx file
// whose one sheet is named name.
/**
 * @param {(string | number)[][]} lines
 * @param {string} name
 */
export function xlsxOf(lines, name) {
  return zipOf(workbookParts(lines, name));
}
