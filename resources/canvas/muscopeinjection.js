/* Brought into the scope of the project's functions: getDocument() gives
   the document that this data file holds (the API document of
   resources/muapidata.json). Block comments only, because the exporter
   strips comments with a plain scan. */
var getDocument = function () {
	var data = typeof docData !== 'undefined' ? docData : (typeof preloaderDocData !== 'undefined' ? preloaderDocData : null);
	return Murel.getDocument(data);
};
