/* expat's build settings for the Windows DLL, as Debian's configure step sets
   them for its libexpat1: parameter entities and namespaces compiled in, 1024
   bytes of context kept for error reports. */
#ifndef EXPAT_CONFIG_H
#define EXPAT_CONFIG_H 1
#define BYTEORDER 1234
#define XML_CONTEXT_BYTES 1024
#define XML_DTD 1
#define XML_NS 1
#endif
