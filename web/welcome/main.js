// main.js: the welcome page. Wires the buttons and the recent-projects list
// to the host's welcome object on the channel, found by the name this load
// is given in its address ("welcome").
import { openChannel } from './channel.js';
import { recentRows } from './recent.js';
import { pageTheme } from './theme.js';

const byId = (id) => document.getElementById(id);

document.documentElement.dataset.theme = pageTheme(window.location.search);

let welcome = null;

function setConnected(connected) {
  document.body.classList.toggle('connected', connected);
  for (const button of document.querySelectorAll('button.action')) button.disabled = !connected;
}

// Names and folders go in as text: a project name is never markup.
function showRecent(rows) {
  const list = byId('recent-list');
  list.replaceChildren();
  for (const row of rows) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'recent';
    button.title = row.path;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = row.name;
    const folder = document.createElement('span');
    folder.className = 'folder';
    folder.textContent = row.folder;
    button.append(name, folder);
    button.addEventListener('click', () => {
      if (welcome) welcome.openRecentProject(row.path);
    });
    const item = document.createElement('li');
    item.append(button);
    list.append(item);
  }
  byId('recent-empty').hidden = rows.length > 0;
}

function refreshRecent() {
  if (welcome) welcome.recentProjects((list) => showRecent(recentRows(list)));
}

async function start() {
  setConnected(false);
  showRecent([]);
  byId('new-project').addEventListener('click', () => welcome && welcome.newProject());
  byId('open-project').addEventListener('click', () => welcome && welcome.openProject());
  document.addEventListener('contextmenu', (event) => event.preventDefault());

  const params = new URLSearchParams(window.location.search);
  let objects;
  try {
    objects = await openChannel(
      params.get('webChannelBaseUrl'),
      { WebSocket: window.WebSocket, QWebChannel: window.QWebChannel },
      () => {
        welcome = null;
        setConnected(false);
      },
    );
  } catch (error) {
    console.warn(`Welcome page: ${error.message}`);
    return;
  }
  const name = params.get('welcome');
  if (!objects || !name || !Object.prototype.hasOwnProperty.call(objects, name)) {
    console.warn('Welcome page: the host has no welcome object for this page');
    return;
  }
  welcome = objects[name];
  welcome.recentProjectsChanged.connect(refreshRecent);
  setConnected(true);
  refreshRecent();
}

start();
