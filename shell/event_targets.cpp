/*
 * Builds Apple events addressed to another process and reads data back out of descriptors and
 * events. The signature form finds a serial number and hands over to the process form; the class
 * reader hands over to the id reader, so the first error ends either chain.
 */
#include "shell/event_targets.h"

#include "shell/spelling_handoff.h"

OSErr AEHMakeEventProcessTarget(const ProcessSerialNumber *psn, AEEventClass eventClass, AEEventID eventID,
                                AppleEvent *event)
{
    // Emptied before anything can fail, so the caller can dispose of the event whatever the
    // result.
    AEInitializeDesc(event);
    AEAddressDesc target{typeNull, nullptr};
    OSErr err = AECreateDesc(typeProcessSerialNumber, psn, sizeof *psn, &target);
    if (err == noErr)
        err = AECreateAppleEvent(eventClass, eventID, &target, kAutoGenerateReturnID, kAnyTransactionID, event);
    (void)AEDisposeDesc(&target);  // disposing always answers noErr
    return err;
}

OSErr AEHMakeAppleEventSignatureTarget(OSType type, OSType creator, AEEventClass eventClass, AEEventID eventID,
                                       AppleEvent *event)
{
    // Needed here too: a failed lookup returns before the other function could empty the event.
    AEInitializeDesc(event);
    ProcessSerialNumber psn;
    const OSErr err = FindProcessBySignature(type, creator, &psn);
    return err != noErr ? err : AEHMakeEventProcessTarget(&psn, eventClass, eventID, event);
}

void AevAccGetDat(const AEDesc *desc, void *buffer, Size size)
{
    if (desc && buffer)
        (void)AEGetDescData(desc, buffer, size);  // a shorter one fills what it has
}

Size AevAccGetDatSiz(const AEDesc *desc) { return desc ? AEGetDescDataSize(desc) : 0; }

OSErr AevGetIdd(const AppleEvent *event, AEEventID *id)
{
    DescType type;
    Size size;
    return AEGetAttributePtr(event, keyEventIDAttr, typeType, &type, id, sizeof *id, &size);
}

OSErr AevGetTyp(const AppleEvent *event, AEEventClass *eventClass, AEEventID *id)
{
    DescType type;
    Size size;
    const OSErr err =
        AEGetAttributePtr(event, keyEventClassAttr, typeType, &type, eventClass, sizeof *eventClass, &size);
    // When the class cannot be read, *id is left unwritten.
    return err != noErr ? err : AevGetIdd(event, id);
}
