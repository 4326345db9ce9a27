// The page's service worker, on a web site (site.js registers it): it
// keeps the page, its manifest and its icons when it is installed, and
// answers the page's own navigation from what it kept when the network
// fails or is slow.  It keeps nothing else, and sends nothing anywhere.
// Each build has a cache of its own, filled whole at its install and never
// touched after, so that a new version is taken whole, never mixed with
// the old.
'use strict';
// Both filled in by the site step (web/tools/site.py): the build's name,
// and the list of the files that the worker keeps.
const build = MODPOW_BUILD;
const kept = 'modpow-sheet-' + build;
const files = MODPOW_FILES;
// How long the page's navigation waits for the server before the kept
// page answers.
const patienceMs = 3000;

const keptUrls = files.map(function (file) {
  return new URL(file, self.location).href;
});

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kept).then(function (cache) {
    return cache.addAll(files.map(function (file) {
      return new Request(file, {cache: 'reload'});
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

// The old builds' caches go; the open pages hear which build is in charge.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('modpow-sheet-') === 0 && name !== kept;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }).then(function () {
    return self.clients.matchAll({type: 'window'});
  }).then(function (clients) {
    clients.forEach(function (client) {
      client.postMessage({modpowBuild: build});
    });
  }));
});

// The page's own address: the folder, or its index.html.
function isThePage(url) {
  const scope = new URL(self.registration.scope);
  return url.origin === scope.origin &&
    (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
}

function keptPage() {
  return caches.open(kept).then(function (cache) {
    return cache.match('index.html');
  });
}

// The page as the server has it now, past the browser's HTTP cache (and
// put into it): a school's server sends no caching headers, so the browser
// would count an old copy fresh for days (even offline), and it sends
// validators made of the file's time and size, which a new version of
// equal size and time shares with the old, so that a revalidation would
// keep the old.
function fromServer(url) {
  return fetch(new Request(url, {cache: 'reload', credentials: 'same-origin'}));
}

// The build that a page names in its field for it, written by the site
// step (web/tools/site.py) as <meta name="modpow-build" content="...">, or
// null.
function buildOf(text) {
  const found = /<meta name="modpow-build" content="([0-9a-f]+)">/.exec(text);
  return found ? found[1] : null;
}

// The build of the server's page, by its address without the fragment,
// as last fetched: {when, build: a promise}.  A page just fetched for a
// visit is not fetched again when it asks.
const seen = {};
const seenForMs = 10000;

function withoutFragment(url) {
  return url.replace(/#.*$/, '');
}

function serverBuild(url) {
  const known = seen[url];
  if (known && Date.now() - known.when < seenForMs) {
    return known.build;
  }
  return noteBuild(url, fromServer(url));
}

function noteBuild(url, fetched) {
  const build = fetched.then(function (response) {
    return response.ok ? response.clone().text().then(buildOf) : null;
  }).catch(function () {
    return null;
  });
  seen[url] = {when: Date.now(), build: build};
  return build;
}

// The server's page when it answers in time, else the kept one.
function pageFromServerOrKept(request) {
  return new Promise(function (resolve) {
    let answered = false;
    function answer(response) {
      if (!answered && response) {
        answered = true;
        resolve(response);
      }
    }
    const timer = setTimeout(function () {
      keptPage().then(answer);
    }, patienceMs);
    const fetched = fromServer(request.url);
    // First on the fetch, so that its copy of the body is taken before the
    // page is handed on.
    noteBuild(withoutFragment(request.url), fetched);
    fetched.then(function (response) {
      clearTimeout(timer);
      if (response.ok) {
        answer(response);
      } else {
        keptPage().then(function (page) {
          answer(page || response);
        });
      }
    }, function () {
      clearTimeout(timer);
      keptPage().then(function (page) {
        answer(page || Response.error());
      });
    });
  });
}

// A page asks which build the server has: the browser may have shown it
// from its HTTP cache without asking this worker (WebKit does), and the
// browser's own check of the worker's address may be answered "not
// modified" for a new version of equal size and time.  The page's address
// is fetched anew, which also puts the server's page into the HTTP cache
// for the next visit.
self.addEventListener('message', function (event) {
  const client = event.source;
  if (!event.data || !event.data.modpowCheck || !client || !client.url) {
    return;
  }
  const url = withoutFragment(client.url);
  if (!isThePage(new URL(url))) {
    return;
  }
  event.waitUntil(serverBuild(url).then(function (build) {
    if (build) {
      client.postMessage({modpowServerBuild: build});
    }
  }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  const url = new URL(request.url);
  if (request.mode === 'navigate' && isThePage(url)) {
    event.respondWith(pageFromServerOrKept(request));
  } else if (keptUrls.indexOf(url.origin + url.pathname) >= 0) {
    event.respondWith(caches.open(kept).then(function (cache) {
      return cache.match(request, {ignoreSearch: true});
    }).then(function (response) {
      return response || fetch(request);
    }));
  }
});
