// browser.mjs: Debian's chromium, headless, driven by playwright-core for
// page tests. Nothing is downloaded: the system browser is used as it is.
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

// CHROMIUM names another binary; otherwise the one on the PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

// The build tree's resource folder; CTest names it in MUREL_RESOURCES_DIR.
export function resourcesDir() {
  const dir = process.env.MUREL_RESOURCES_DIR;
  if (!dir) throw new Error('MUREL_RESOURCES_DIR is not set (run through CTest)');
  return dir;
}

// A file:// address inside the resource folder, with optional query items.
export function resourceUrl(relativePath, query = {}) {
  const url = pathToFileURL(path.join(resourcesDir(), relativePath));
  for (const [key, value] of Object.entries(query)) url.searchParams.append(key, value);
  return url.href;
}

// How long one wait of a page test may take before it is called hung. Tests
// wait for the page's own answer; this only ends a wait that never comes,
// and a loaded two-core machine (a cold browser start, the first page) must
// never come near it: playwright's own 30 s does.
export const HANG_GUARD_MS = 10 * 60 * 1000;

// Starts chromium in a fresh profile folder. close() ends the browser and
// removes the folder.
export async function launchBrowser() {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('chromium is not installed (scripts/install-deps.sh)');
  const userDataDir = await mkdtemp(path.join(tmpdir(), 'murel-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1024, height: 700 },
    timeout: HANG_GUARD_MS,
  });
  context.setDefaultTimeout(HANG_GUARD_MS);
  context.setDefaultNavigationTimeout(HANG_GUARD_MS);
  return {
    context,
    async newPage() {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error));
      page.pageErrors = errors;
      return page;
    },
    async close() {
      await context.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}
