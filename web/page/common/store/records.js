// What the page keeps on the device, each kind of record once: its
// version, the shape a kept record must have to be read, and how a record
// of each earlier version becomes one of this version.  A new kind of
// record, or a new version of one, is an entry here (store.js keeps them).

/**
 * @typedef {object} Kind
 * @property {number} version the version written now
 * @property {(data: unknown) => unknown} read the data, of this version, checked: what of it
 *   has the shape it must have (the whole items of a list), or null where nothing does
 * @property {((data: unknown) => unknown)[]} upgrades upgrades[v] makes data of version v
 *   into data of version v + 1
 * @property {unknown} empty what is read where nothing is kept
 */

/**
 * @param {unknown} data
 * @param {(item: any) => boolean} whole
 */
function wholeItems(data, whole) {
  return Array.isArray(data) ? data.filter(whole) : null;
}

// Version 0 of each list was the list itself, kept bare, with no
// version: version 1 keeps the same list in a record that says its
// version.
/** @param {unknown} data */
const sameList = (data) => data;

/** @type {Record<'class-table' | 'class-results', Kind>} */
export const kinds = {
  // On a teacher's device: the result codes given to a class's table.
  'class-table': {
    version: 1,
    read: (data) => wholeItems(data, (code) => typeof code === 'string'),
    upgrades: [sameList],
    empty: [],
  },
  // On a student's device: the results of a class's sets worked there.
  'class-results': {
    version: 1,
    read: (data) => wholeItems(data, (each) => typeof each?.code === 'string' && typeof each.name === 'string' &&
      typeof each.day === 'string' && Array.isArray(each.lines)),
    upgrades: [sameList],
    empty: [],
  },
};
