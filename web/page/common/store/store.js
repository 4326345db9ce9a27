// The device store: records kept under a kind and an id, each with its
// version, checked for its shape as it is read and brought up to this
// version (records.js).  One behaviour wherever the device keeps nothing
// (storage off, refused, or full) or keeps what cannot be read (another
// program's, a newer page's, a record cut short): the page goes on with
// what it has, reads the empty record, and is told that nothing was kept,
// to say so.  Storage is given to it (the browser's local storage, or
// null where there is none), so that it runs, and is tested, in node.

/**
 * @typedef {import('./records.js').Kind} Kind
 * @typedef {{getItem(key: string): string | null, setItem(key: string, value: string): void}} Storage
 * @typedef {{data: unknown, kept: 'kept' | 'none' | 'unreadable' | 'newer' | 'off'}} Read
 *   kept: whether a record was read, none was kept, what was kept could not be read, was
 *   written by a newer version of the page (which this one must not write over), or the
 *   device keeps nothing
 */

const prefix = 'modpow-sheet.';

/**
 * @param {Record<string, Kind>} kinds
 * @param {Storage | null} storage
 */
export function makeStore(kinds, storage) {
  /**
   * @param {string} kind
   * @param {string} id
   */
  const keyOf = (kind, id) => prefix + kind + (id === '' ? '' : '.' + id);

  // The record kept of a kind under id, of this version and checked.
  /**
   * @param {string} kind
   * @param {string} id
   * @returns {Read}
   */
  function read(kind, id) {
    const how = kinds[kind];
    /** @type {string | null} */
    let text;
    try {
      if (!storage) {
        return {data: how.empty, kept: 'off'};
      }
      text = storage.getItem(keyOf(kind, id));
    } catch (refused) {
      return {data: how.empty, kept: 'off'};
    }
    if (text === null) {
      return {data: how.empty, kept: 'none'};
    }
    const data = upgraded(how, text);
    if (data === newer) {
      return {data: how.empty, kept: 'newer'};
    }
    const checked = data === undefined ? null : how.read(data);
    return checked === null ? {data: how.empty, kept: 'unreadable'} : {data: checked, kept: 'kept'};
  }

  // The record kept in place of the one before; whether the device kept it.
  /**
   * @param {string} kind
   * @param {string} id
   * @param {unknown} data
   */
  function write(kind, id, data) {
    try {
      if (!storage) {
        return false;
      }
      storage.setItem(keyOf(kind, id), JSON.stringify({version: kinds[kind].version, data}));
      return true;
    } catch (full) {
      return false;
    }
  }

  return {read, write};
}

// What upgraded() returns for a record of a version after this page's.
const newer = Symbol('newer');

// A kept text as data of the kind's version, or undefined where it
// cannot be: not JSON, or of an earlier version this page cannot bring
// up; newer for a later version.  A bare value, with no record around
// it, is version 0.
/**
 * @param {Kind} how
 * @param {string} text
 */
function upgraded(how, text) {
  let kept;
  try {
    kept = JSON.parse(text);
  } catch (malformed) {
    return undefined;
  }
  const record = kept !== null && typeof kept === 'object' && !Array.isArray(kept) && 'version' in kept;
  let version = record ? kept.version : 0;
  let data = record ? kept.data : kept;
  if (Number.isInteger(version) && version > how.version) {
    return newer;
  }
  if (!Number.isInteger(version) || version < 0) {
    return undefined;
  }
  while (version < how.version) {
    const upgrade = how.upgrades[version];
    if (!upgrade) {
      return undefined;
    }
    data = upgrade(data);
    version++;
  }
  return data;
}
