// The map page only draws: every rule (style, camera targets, marker set, which marker stands
// apart, animation begin and end) comes from the application over the web channel, and the page
// reports its camera, taps, load and errors back. Outside text is only ever drawn on a canvas or
// set as textContent, never parsed as HTML.
import * as maplibregl from './maplibre-gl.mjs';

maplibregl.setWorkerUrl(new URL('maplibre-gl-worker.mjs', import.meta.url).href);

const MARKER_BOX = { width: 196, height: 64 };
// Room around the box for a grown marker's shadow and the elastic curve's overshoot: the drawn
// element is larger than the box, with the box in its middle, so the point stays where it was.
// A small marker's shadow fits the box, so the clustered markers' images (thousands of them,
// blended on every frame) stay at the box's size.
const MARKER_PAD = 12;
const MARKER_IMAGE = { width: MARKER_BOX.width + 2 * MARKER_PAD, height: MARKER_BOX.height + 2 * MARKER_PAD };
// The round head's centre lies at 17.5 % of the box width: the box is shifted so that this
// point, not the box centre, stands on the position.
const MARKER_ANCHOR_X = 0.175 * MARKER_BOX.width;
const MARKER_OFFSET = [MARKER_BOX.width / 2 - MARKER_ANCHOR_X, 0];
// Material elevation shadows as [y offset, blur, spread, alpha] layers.
const ELEVATION = {
    3: [[3, 3, -2, 0.2], [3, 4, 0, 0.14], [1, 8, 0, 0.12]],
    4: [[2, 4, -1, 0.2], [4, 5, 0, 0.14], [1, 10, 0, 0.12]],
};
const DEVICE_GLYPH = String.fromCodePoint(0xeff7);
const SOURCE = 'tolvex-markers';
const OUTLINE = 'tolvex-outline';

let bridge = null;
let map = null;
let initial = null;
// The clustered markers by key, kept here as the application last described them: they may
// come before the map has loaded its style, and are drawn once it has.
let markerFeatures = new Map();
let overlay = new Map();
let cameraFrame = 0;
// The last overlay and outline sent, kept for the same reason.
let latestOverlay = [];
let latestOutline = null;
let layersReady = false;
// The markers of a cluster opened in place, as page elements around it.
let spread = [];

function report(message) {
    if (bridge) bridge.report(JSON.stringify(message));
}

function reportError(kind, message, fatal, source) {
    report({ type: 'error', kind, message: String(message ?? '').slice(0, 500), fatal, source: source ?? '' });
}

window.addEventListener('error', (event) => reportError('script', event.message, false));
window.addEventListener('unhandledrejection', (event) => reportError('script', event.reason?.message ?? event.reason, false));

function cubicBezier(x1, y1, x2, y2) {
    const at = (a, b, t) => 3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
    return (x) => {
        let low = 0, high = 1, t = x;
        for (let i = 0; i < 30; ++i) {
            t = (low + high) / 2;
            if (at(x1, x2, t) < x) low = t; else high = t;
        }
        return at(y1, y2, t);
    };
}

function elasticInOut(t) {
    const c = (2 * Math.PI) / 4.5;
    if (t === 0 || t === 1) return t;
    return t < 0.5 ? -(2 ** (20 * t - 10) * Math.sin((20 * t - 11.125) * c)) / 2
                   : (2 ** (-20 * t + 10) * Math.sin((20 * t - 11.125) * c)) / 2 + 1;
}

// Casts the layered shadow of a Material elevation for the shape that `shape(grow)` gives grown
// by `grow` px. The shape itself is drawn far out of sight and only its shadow is offset back,
// so a grown shape leaves nothing but shadow.
function drawElevation(g, level, shape) {
    const scale = g.getTransform().a;
    const far = 10000;
    for (const [dy, blur, grow, alpha] of ELEVATION[level]) {
        g.save();
        g.shadowColor = `rgba(0,0,0,${alpha})`;
        g.shadowBlur = blur * scale;
        g.shadowOffsetX = far * scale;
        g.shadowOffsetY = dy * scale;
        g.translate(-far, 0);
        g.fillStyle = '#000';
        g.fill(shape(grow));
        g.restore();
    }
}

const NAME_FONT = '600 14px "Tolvex Brand", sans-serif';
// How far a name's white halo and its shadow, and a round head's shadow, reach beyond them.
const NAME_HALO = 7;
const HEAD_SHADOW = 10;
const measure = document.createElement('canvas').getContext('2d');

// The name beside a marker of diameter d, cut with an ellipsis to the box: its text, where it
// starts and where its drawing ends.
function fittedName(name, d) {
    measure.font = NAME_FONT;
    const x = MARKER_ANCHOR_X + d / 2 + 8;
    const room = MARKER_BOX.width - x - 3;
    let text = name;
    while (text.length > 1 && measure.measureText(text).width > room) text = text.slice(0, -1);
    if (text !== name) text = text.slice(0, -1) + '…';
    return { text, x, right: x + measure.measureText(text).width + NAME_HALO };
}

// Draws a device marker at progress p into a 196 x 64 box with `pad` px of room around it: the
// round status marker with its glyph and shadow, and the name beside it as canvas text. A
// `trimmed` drawing ends where its name does: the clustered markers' images are blended on
// every frame, and their empty ends would cost as much as their drawing.
function drawMarker(canvas, props, p, pad = MARKER_PAD, trimmed = false) {
    const ratio = window.devicePixelRatio || 1;
    const d = 40 + 24 * p;
    const cx = MARKER_ANCHOR_X, cy = MARKER_BOX.height / 2;
    const name = props.name ? fittedName(props.name, d) : null;
    const width = trimmed ? Math.min(MARKER_BOX.width, Math.ceil(name ? name.right : cx + d / 2 + HEAD_SHADOW))
                          : MARKER_BOX.width;
    canvas.width = (width + 2 * pad) * ratio;
    canvas.height = (MARKER_BOX.height + 2 * pad) * ratio;
    const g = canvas.getContext('2d');
    g.scale(ratio, ratio);
    g.translate(pad, pad);
    const circle = (radius) => { const path = new Path2D(); path.arc(cx, cy, Math.max(0, radius), 0, 2 * Math.PI); return path; };
    drawElevation(g, 3, (grow) => circle(d / 2 + grow));
    g.fillStyle = '#ffffff';
    g.fill(circle(d / 2));
    const border = 3 + p;
    const gradient = g.createLinearGradient(0, cy - d / 2, 0, cy + d / 2);
    gradient.addColorStop(0, props.colorHalf);
    gradient.addColorStop(1, props.color);
    g.fillStyle = gradient;
    g.fill(circle(d / 2 - border));
    g.fillStyle = '#ffffff';
    g.font = `${20 + 14 * p}px "Tolvex Symbols"`;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillText(DEVICE_GLYPH, cx, cy);
    if (name) {
        g.font = NAME_FONT;
        g.textAlign = 'start';
        g.lineJoin = 'round';
        g.lineCap = 'round';
        g.lineWidth = 6;
        g.strokeStyle = '#ffffff';
        g.save();
        g.shadowColor = 'rgba(0,0,0,0.5)';
        g.shadowBlur = 4;
        g.shadowOffsetY = 3;
        g.strokeText(name.text, name.x, cy);
        g.restore();
        g.fillStyle = props.textColor;
        g.fillText(name.text, name.x, cy);
    }
}

function drawCluster(count, style) {
    const ratio = window.devicePixelRatio || 1;
    const size = 48;
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = (size + 24) * ratio;
    const g = canvas.getContext('2d');
    g.scale(ratio, ratio);
    g.translate(12, 12);
    const badge = (grow) => { const path = new Path2D(); path.roundRect(1.5 - grow, 1.5 - grow, size - 3 + 2 * grow, size - 3 + 2 * grow, 12 + grow); return path; };
    const path = badge(0);
    drawElevation(g, 4, badge);
    const gradient = g.createLinearGradient(0, 0, 0, size);
    gradient.addColorStop(0, style.colorHalf);
    gradient.addColorStop(1, style.color);
    g.fillStyle = gradient;
    g.fill(path);
    g.lineWidth = 3;
    g.strokeStyle = '#ffffff';
    g.stroke(path);
    g.fillStyle = '#ffffff';
    g.font = '700 16px "Tolvex Brand", sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillText(String(count), size / 2, size / 2);
    return g.getImageData(0, 0, canvas.width, canvas.height);
}

function imageOf(canvas) {
    return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
}

function reportCamera() {
    if (cameraFrame) return;
    cameraFrame = requestAnimationFrame(() => {
        cameraFrame = 0;
        const c = map.getCenter();
        const canvas = map.getCanvas();
        report({ type: 'camera', lat: c.lat, lon: c.lng, zoom: map.getZoom(), bearing: map.getBearing(),
                 width: canvas.clientWidth, height: canvas.clientHeight });
    });
}

function addMarkerLayers(options) {
    map.addSource(OUTLINE, { type: 'geojson', data: { type: 'FeatureCollection', features: [] } });
    map.addLayer({ id: 'tolvex-outline-fill', type: 'fill', source: OUTLINE, filter: ['==', ['geometry-type'], 'Polygon'],
                   paint: { 'fill-color': ['get', 'fill'] } });
    map.addLayer({ id: 'tolvex-outline-line', type: 'line', source: OUTLINE,
                   layout: { 'line-join': 'round', 'line-cap': 'round' },
                   paint: { 'line-color': ['get', 'line'], 'line-width': ['get', 'width'] } });
    // Keyed by the device, so that a change reaches only the markers it names.
    map.addSource(SOURCE, { type: 'geojson', data: { type: 'FeatureCollection', features: [] }, cluster: true,
                            clusterRadius: options.clusterRadius, clusterMaxZoom: options.clusterMaxZoom,
                            promoteId: 'key' });
    map.addLayer({ id: 'tolvex-clusters', type: 'symbol', source: SOURCE, filter: ['has', 'point_count'],
                   layout: { 'icon-image': ['concat', 'c:', ['get', 'point_count']], 'icon-allow-overlap': true,
                             'icon-ignore-placement': true } });
    map.addLayer({ id: 'tolvex-markers', type: 'symbol', source: SOURCE, filter: ['!', ['has', 'point_count']],
                   // A trimmed image's left edge is the box's: the round head stays on the position.
                   layout: { 'icon-image': ['concat', 'm:', ['get', 'key']], 'icon-allow-overlap': true,
                             'icon-ignore-placement': true, 'icon-anchor': 'left', 'icon-offset': [-MARKER_ANCHOR_X, 0],
                             'icon-rotation-alignment': 'viewport' } });
}

function createMap(options) {
    layersReady = false;
    const container = document.getElementById('map');
    container.style.background = options.background;
    try {
        map = new maplibregl.Map({
            container, style: options.style, center: options.center, zoom: options.zoom, bearing: 0,
            minZoom: options.minZoom, maxZoom: options.maxZoom, maxBounds: [[-180, -85.0511], [180, 85.0511]],
            renderWorldCopies: false, pitchWithRotate: false, maxPitch: 0, attributionControl: false,
            validateStyle: true, fadeDuration: 0, interactive: options.interactive !== false,
        });
    } catch (error) {
        reportError('webgl', error.message, true);
        return;
    }
    if (options.attribution !== false)
        map.addControl(new maplibregl.AttributionControl({ customAttribution: 'OpenStreetMap', compact: false }), 'bottom-right');
    map.touchPitch.disable();
    map.getCanvas().addEventListener('webglcontextlost', () => reportError('contextLost', 'WebGL context lost', true));
    let loaded = false;
    map.on('error', (event) => {
        const source = event.sourceId ?? event.source?.id;
        const message = event.error?.message ?? 'map error';
        if (source) reportError('source', message, false, source);
        else if (!loaded) reportError('style', message, true);
        else reportError('script', message, false);
    });
    map.on('load', () => {
        loaded = true;
        addMarkerLayers(options);
        layersReady = true;
        map.getSource(SOURCE).setData({ type: 'FeatureCollection', features: [...markerFeatures.values()] });
        setOverlay(latestOverlay);
        setOutline(latestOutline);
        report({ type: 'loaded' });
        reportCamera();
    });
    map.on('move', reportCamera);
    map.on('resize', reportCamera);
    // Marker and cluster images are drawn when a layer first needs them.
    map.setMissingStyleImageResolver((id) => {
        const ratio = window.devicePixelRatio || 1;
        if (id.startsWith('m:')) {
            const props = markerFeatures.get(id.slice(2))?.properties;
            if (!props) return;
            const canvas = document.createElement('canvas');
            drawMarker(canvas, props, 0, 0, true);
            map.addImage(id, imageOf(canvas), { pixelRatio: ratio });
        } else if (id.startsWith('c:')) {
            map.addImage(id, drawCluster(Number(id.slice(2)), options.cluster), { pixelRatio: ratio });
        }
    });
    map.on('click', (event) => {
        const hits = map.getLayer('tolvex-markers')
            ? map.queryRenderedFeatures(event.point, { layers: ['tolvex-markers', 'tolvex-clusters'] }) : [];
        const at = { lat: event.lngLat.lat, lon: event.lngLat.lng };
        const hit = hits[0];
        if (!hit) return report({ type: 'tap', kind: 'map', ...at });
        if (hit.properties.cluster) {
            map.getSource(SOURCE).getClusterLeaves(hit.properties.cluster_id, Infinity, 0).then((leaves) => {
                const [lon, lat] = hit.geometry.coordinates;
                report({ type: 'tap', kind: 'cluster', leaves: leaves.map((leaf) => leaf.properties.key), lat, lon });
            });
        } else {
            report({ type: 'tap', kind: 'marker', key: hit.properties.key, ...at });
        }
    });
    for (const layer of ['tolvex-markers', 'tolvex-clusters']) {
        map.on('mouseenter', layer, () => { map.getCanvas().style.cursor = 'pointer'; });
        map.on('mouseleave', layer, () => { map.getCanvas().style.cursor = ''; });
    }
}

function sameDrawing(a, b) {
    return a.name === b.name && a.color === b.color && a.colorHalf === b.colorHalf && a.textColor === b.textColor;
}

// Drops the image of a marker that left or whose drawing changed, to be drawn again on demand:
// a marker that only moved keeps its image.
function forgetImage(key, now) {
    const before = markerFeatures.get(key);
    if (before && now && sameDrawing(before.properties, now.properties)) return;
    if (layersReady && map.hasImage(`m:${key}`)) map.removeImage(`m:${key}`);
}

// The whole marker list, as a new page or a reset map is sent it.
function setMarkers(features) {
    const next = new Map(features.map((f) => [f.properties.key, f]));
    for (const key of markerFeatures.keys()) forgetImage(key, next.get(key));
    markerFeatures = next;
    if (layersReady) map.getSource(SOURCE).setData({ type: 'FeatureCollection', features });
}

// What changed since the last list: keys gone, features new or drawn anew, points moved.
function changeMarkers(command) {
    for (const key of command.remove) { forgetImage(key, null); markerFeatures.delete(key); }
    for (const feature of command.add) {
        forgetImage(feature.properties.key, feature);
        markerFeatures.set(feature.properties.key, feature);
    }
    const update = [];
    for (const [key, lon, lat] of command.moved) {
        const feature = markerFeatures.get(key);
        if (!feature) continue;
        feature.geometry = { type: 'Point', coordinates: [lon, lat] };
        update.push({ id: key, newGeometry: feature.geometry });
    }
    if (layersReady) map.getSource(SOURCE).updateData({ remove: command.remove, add: command.add, update });
}

// The markers drawn above the clusters as page elements: the selected one, and one shrinking
// back into the clusters. Each animates its progress from `begin` to `end` over `duration`.
function setOverlay(markers) {
    const keep = new Set(markers.map((m) => m.key));
    for (const [key, entry] of overlay) {
        if (!keep.has(key)) { entry.marker.remove(); cancelAnimationFrame(entry.frame); overlay.delete(key); }
    }
    for (const m of markers) {
        let entry = overlay.get(m.key);
        if (!entry) {
            const element = document.createElement('canvas');
            element.className = 'tolvex-marker';
            element.style.width = `${MARKER_IMAGE.width}px`;
            element.style.height = `${MARKER_IMAGE.height}px`;
            // A tap on a marker drawn apart counts as a tap on the map.
            element.addEventListener('click', (event) => {
                event.stopPropagation();
                const at = entry.marker.getLngLat();
                report({ type: 'tap', kind: 'map', lat: at.lat, lon: at.lng });
            });
            entry = { marker: new maplibregl.Marker({ element, anchor: 'center', offset: MARKER_OFFSET }), frame: 0, id: null };
            entry.marker.setLngLat([m.lon, m.lat]).addTo(map);
            overlay.set(m.key, entry);
        }
        entry.marker.setLngLat([m.lon, m.lat]);
        if (entry.id === m.animationId) { drawMarker(entry.marker.getElement(), m, entry.progress ?? m.end); continue; }
        entry.id = m.animationId;
        cancelAnimationFrame(entry.frame);
        const start = performance.now();
        const step = (now) => {
            const t = Math.min(1, (now - start) / m.duration);
            entry.progress = m.begin + (m.end - m.begin) * elasticInOut(t);
            drawMarker(entry.marker.getElement(), m, entry.progress);
            entry.frame = t < 1 ? requestAnimationFrame(step) : 0;
        };
        step(m.begin === m.end ? start + m.duration : start);
    }
}

// The area a cluster covers, drawn while the camera zooms into it; nothing without one.
function setOutline(outline) {
    const source = map.getSource(OUTLINE);
    if (!source) return;
    const features = [];
    if (outline && outline.ring.length > 0) {
        const geometry = outline.ring.length >= 3
            ? { type: 'Polygon', coordinates: [[...outline.ring, outline.ring[0]]] }
            : { type: 'LineString', coordinates: outline.ring.length === 1 ? [outline.ring[0], outline.ring[0]] : outline.ring };
        features.push({ type: 'Feature', geometry, properties: { fill: outline.fill, line: outline.line, width: outline.width } });
    }
    source.setData({ type: 'FeatureCollection', features });
}

// Opens a cluster in place: its markers as page elements moving out from its position to their
// offsets. Taps on them are marker taps.
function setSpread(command) {
    for (const entry of spread) { entry.marker.remove(); cancelAnimationFrame(entry.frame); }
    spread = [];
    if (!command.markers.length) return;
    const easing = cubicBezier(...command.easing);
    const start = performance.now();
    for (const m of command.markers) {
        const element = document.createElement('canvas');
        element.className = 'tolvex-marker tolvex-spread';
        element.style.width = `${MARKER_IMAGE.width}px`;
        element.style.height = `${MARKER_IMAGE.height}px`;
        drawMarker(element, m, 0);
        element.addEventListener('click', (event) => {
            event.stopPropagation();
            report({ type: 'tap', kind: 'marker', key: m.key, lat: command.center[1], lon: command.center[0] });
        });
        const marker = new maplibregl.Marker({ element, anchor: 'center', offset: MARKER_OFFSET })
            .setLngLat(command.center).addTo(map);
        const entry = { marker, frame: 0 };
        const step = (now) => {
            const t = Math.min(1, (now - start) / command.duration);
            const k = easing(t);
            marker.setOffset([MARKER_OFFSET[0] + m.dx * k, MARKER_OFFSET[1] + m.dy * k]);
            entry.frame = t < 1 ? requestAnimationFrame(step) : 0;
        };
        step(command.duration > 0 ? start : start + 1);
        spread.push(entry);
    }
}

const commands = {
    init(command) {
        initial = command;
        Promise.all([document.fonts.load('600 14px "Tolvex Brand"'), document.fonts.load('20px "Tolvex Symbols"')])
            .finally(() => createMap(command));
    },
    markers(command) { setMarkers(command.features); },
    markerChanges(command) { changeMarkers(command); },
    overlay(command) {
        latestOverlay = command.markers;
        if (layersReady) setOverlay(latestOverlay);
    },
    outline(command) {
        latestOutline = command.outline;
        if (layersReady) setOutline(latestOutline);
    },
    spread(command) { if (layersReady) setSpread(command); },
    ease(command) {
        const options = { duration: command.duration, easing: cubicBezier(...command.easing), essential: true };
        if (command.center) options.center = command.center;
        if (command.zoom !== undefined) options.zoom = command.zoom;
        if (command.bearing !== undefined) options.bearing = command.bearing;
        map?.easeTo(options);
    },
    jump(command) { map?.jumpTo({ center: command.center, zoom: command.zoom, bearing: command.bearing }); },
    stop() { map?.stop(); },
};

new QWebChannel(qt.webChannelTransport, (channel) => {
    bridge = channel.objects.bridge;
    bridge.command.connect((text) => {
        // The web channel calls this inside its own message handler, where a throw would be lost.
        try {
            const command = JSON.parse(text);
            commands[command.type]?.(command);
        } catch (error) {
            reportError('script', `${error.message} (${error.stack ?? ''})`, false);
        }
    });
    report({ type: 'ready' });
});
