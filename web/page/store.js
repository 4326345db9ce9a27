// The page's device store (common/store/store.js): the records of
// common/store/records.js, kept in this browser's local storage, which
// may be off, or refused to a page opened from a file.

import {kinds} from './common/store/records.js';
import {makeStore} from './common/store/store.js';

function localStore() {
  try {
    return window.localStorage;
  } catch (refused) {
    return null;
  }
}

export const store = makeStore(kinds, localStore());
